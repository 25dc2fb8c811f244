#pragma once

#include "Platform/Foundation/Error.h"

#include <QImage>
#include <QRectF>

#include <expected>
#include <optional>
#include <vector>

// One face found in a picture. The box is normalised to the picture, from 0 to 1 on both axes, with its
// origin at the bottom-left corner and the vertical axis pointing up: `y()` is the face's bottom edge. It
// may reach past the picture's edges for a face that is partly outside.
struct FaceObservation {
    QRectF boundingBox;
    double confidence = 0;
};

// The platform's face-rectangle detection.
class FaceDetector {
public:
    virtual ~FaceDetector() = default;

    // The faces in the bitmap as stored (no orientation applied), or the error of the detection itself.
    virtual std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage& bitmap) = 0;

    // Loads whatever the detection needs, so that the first check does not wait for it. Safe to call from
    // any thread, at any time, more than once.
    virtual void prepare() {}

    // The longest side past which a larger picture adds nothing to the detection: a caller may hand over a
    // copy of a larger picture reduced to it. None when the detector wants every pixel.
    virtual std::optional<int> sufficientLongestSide() const { return std::nullopt; }
};
