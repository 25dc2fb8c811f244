#pragma once

#include "Platform/Faces/FaceDetector.h"
#include "Platform/Faces/FaceLandmarks.h"
#include "Platform/Foundation/Error.h"

#include <QImage>
#include <QPointF>
#include <QTransform>

#include <expected>
#include <memory>
#include <vector>

// A picture's largest face and its shape, with the measures the local pictures are made from.
struct FittedFace {
    QImage picture;
    FaceShape shape;
    // False when no face was found and the shape was fitted to the picture's centre instead.
    bool detected = false;

    QPointF leftEyeCentre() const;
    QPointF rightEyeCentre() const;
    double eyeDistance() const;
    // (chin - eye line) / eye distance: about 1.8 to 2.2 for adults, 1.3 to 1.6 for small children.
    double lowerFaceRatio() const;
    // The mean width of the two eyes over the width of the face between the ends of the jaw line.
    double eyeWidthRatio() const;
    // The mean height of the two eyes over their width: about 0.3 for open eyes, much less for eyes half
    // shut by a smile or a blink.
    double eyeOpenness() const;
};

// The face-finding parts of the platform the local pictures use; without a detector every picture is
// taken as a centred face.
struct FaceTools {
    std::shared_ptr<FaceDetector> detector;
    std::shared_ptr<FaceLandmarks> landmarks;
};

namespace FaceFit {

// The largest face of `picture` with its 68 points. Without a face, the shape is fitted to a square in the
// picture's centre and a log line says so; an error only when the landmarks cannot be fitted at all (no
// model).
std::expected<FittedFace, AnyError> largestFace(const QImage& picture, const FaceTools& tools);

// The largest face of each parent's picture, as largestFace finds it; the first error ends it.
struct ParentFaces {
    FittedFace first;
    FittedFace second;
};
std::expected<ParentFaces, AnyError> parentFaces(const QImage& firstParent, const QImage& secondParent,
                                                 const FaceTools& tools);

// The similarity transform that puts the face's eye centres at `leftEye` and `rightEye`.
QTransform eyesTo(const FittedFace& face, QPointF leftEye, QPointF rightEye);

// The shape with points added around it: the forehead and the top of the head above the brows, and a ring
// around the whole head that takes in the hair, so a warp moves the head and not only the face.
std::vector<QPointF> headPoints(const FaceShape& shape);

// The points of a shape as a list, for the warp.
std::vector<QPointF> points(const FaceShape& shape);

} // namespace FaceFit
