#pragma once

#include "Platform/Faces/FaceDetector.h"
#include "Platform/Foundation/Error.h"

#include <QRectF>

#include <expected>
#include <vector>

// What the fake face detector is told to answer for the picture screens' face checks.
namespace DetectorAnswers {

using Faces = std::expected<std::vector<FaceObservation>, AnyError>;

inline const Faces noFace = std::vector<FaceObservation>{};
inline const Faces oneFace = std::vector<FaceObservation>{{QRectF(0.3, 0.3, 0.4, 0.4), 1}};
inline const Faces twoFaces =
    std::vector<FaceObservation>{{QRectF(0.1, 0.1, 0.2, 0.2), 1}, {QRectF(0.6, 0.6, 0.2, 0.2), 1}};
inline const Faces detectorFails = std::unexpected(AnyError("FaceDetector", 1, "The detector is not available"));

} // namespace DetectorAnswers
