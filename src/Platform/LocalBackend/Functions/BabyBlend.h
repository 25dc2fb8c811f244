#pragma once

#include "Platform/FaceDetector.h"

#include <QImage>

// The local backend's stand-in for the generation model: the two parents' faces are found, cut to
// squares centred on the face at the same scale (so the faces line up), blended and given a soft,
// child-like look. A family picture sets the baby between its two parents.
namespace BabyBlend {

enum class Tint { boy, girl };

inline constexpr int babySide = 512;
inline constexpr int familyWidth = 768;
inline constexpr int familyHeight = 512;

// The square around the largest face of `picture` (upright) at `side` pixels; a centred square when the
// detector finds no face or there is no detector.
QImage facePortrait(const QImage& picture, FaceDetector* detector, int side);
// The baby of the two parents, `babySide` pixels square.
QImage baby(const QImage& firstParent, const QImage& secondParent, Tint tint, FaceDetector* detector);
// The baby between its parents, `familyWidth` x `familyHeight`.
QImage family(const QImage& firstParent, const QImage& secondParent, const QImage& baby, FaceDetector* detector);

} // namespace BabyBlend
