#include "Extensions/UIKit/UIImagePreparation.h"

#include <QPainter>
#include <QTransform>

namespace {

bool isSideways(ImageOrientation orientation)
{
    return orientation == ImageOrientation::left || orientation == ImageOrientation::right ||
           orientation == ImageOrientation::leftMirrored || orientation == ImageOrientation::rightMirrored;
}

// Where the bitmap, drawn into the canvas's top-left rectangle, is turned to: the picture as the file's
// orientation says it is seen (the same as Image::uprightBitmap). A mirrored orientation is its unmirrored
// turn of the bitmap flipped first, so a mirrored photo is never stored as its mirror image.
QTransform canvasTransform(ImageOrientation orientation, double width, double height)
{
    switch (orientation) {
    case ImageOrientation::down:
        return QTransform(-1, 0, 0, -1, width, height);
    case ImageOrientation::downMirrored:
        return QTransform(1, 0, 0, -1, 0, height);
    case ImageOrientation::left:
        return QTransform(0, -1, 1, 0, 0, height);
    case ImageOrientation::leftMirrored:
        return QTransform(0, 1, 1, 0, 0, 0);
    case ImageOrientation::right:
        return QTransform(0, 1, -1, 0, width, 0);
    case ImageOrientation::rightMirrored:
        return QTransform(0, -1, -1, 0, width, height);
    case ImageOrientation::upMirrored:
        return QTransform(-1, 0, 0, 1, width, 0);
    case ImageOrientation::up:
        break;
    }
    return {};
}

} // namespace

namespace UIImage {

Image fixedOrientation(const Image& image)
{
    if (image.orientation() == ImageOrientation::up || image.isNull()) {
        return image;
    }
    const QSizeF size = image.size();
    const int width = static_cast<int>(size.width());
    const int height = static_cast<int>(size.height());
    if (width <= 0 || height <= 0) {
        return image;
    }

    const QImage& bitmap = image.bitmap();
    const QImage::Format format = bitmap.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage canvas(width, height, format);
    if (canvas.isNull()) {
        return image;
    }
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(canvasTransform(image.orientation(), size.width(), size.height()));
        const QSizeF drawn = isSideways(image.orientation()) ? size.transposed() : size;
        painter.drawImage(QRectF(QPointF(0, 0), drawn), bitmap);
    }
    return Image(std::move(canvas), ImageOrientation::up, 1.0);
}

} // namespace UIImage
