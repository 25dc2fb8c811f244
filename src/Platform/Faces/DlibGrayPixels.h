#pragma once

#include <dlib/array2d.h>

#include <QImage>

#include <cstring>

// The 8-bit grey copy of a picture that dlib's detector and shape predictor read.
using GrayPixels = dlib::array2d<unsigned char>;

inline GrayPixels grayPixels(const QImage& picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    GrayPixels pixels(gray.height(), gray.width());
    for (int y = 0; y < gray.height(); ++y) {
        std::memcpy(&pixels[y][0], gray.constScanLine(y), static_cast<size_t>(gray.width()));
    }
    return pixels;
}
