#pragma once

#include "Platform/Foundation/Error.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <array>
#include <expected>

// The 68 points of a face's shape, in the common numbering: 0-16 the jaw line from the face's right to its
// left (the picture's left to right), 17-26 the brows, 27-35 the nose, 36-47 the eyes (36-41 on the
// picture's left), 48-67 the mouth. In pixels of the bitmap, origin top-left.
using FaceShape = std::array<QPointF, 68>;

// The platform's facial-landmark fitting.
class FaceLandmarks {
public:
    virtual ~FaceLandmarks() = default;

    // The shape of the face inside `faceBox` (pixels of the bitmap as stored, origin top-left), or the
    // error of the fitting, such as a model that cannot be loaded.
    virtual std::expected<FaceShape, AnyError> fitShape(const QImage& bitmap, const QRectF& faceBox) = 0;
};
