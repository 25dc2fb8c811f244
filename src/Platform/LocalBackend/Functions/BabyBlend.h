#pragma once

#include "Platform/LocalBackend/Functions/FaceFit.h"

#include <QImage>
#include <QPainterPath>

#include <expected>

class QPainter;

// The local backend's stand-in for the generation model. Both parents' heads are warped onto the mean of
// their two shapes moved to a child's proportions (larger eyes set lower in a rounder face, a smaller nose
// and mouth, a fuller forehead), blended with their colours balanced, smoothed like a child's skin and set
// as a soft oval over a backdrop of our own. A family picture sets the baby in front of its parents.
namespace BabyBlend {

enum class Tint { boy, girl };

inline constexpr int babySide = 512;
inline constexpr int familySide = 768;

// The baby of the two parents, `babySide` pixels square; an error only when the faces' landmarks cannot be
// fitted at all.
std::expected<QImage, AnyError> baby(const QImage& firstParent, const QImage& secondParent, Tint tint,
                                     const FaceTools& tools);
// The same from faces already fitted.
QImage baby(const FittedFace& firstParent, const FittedFace& secondParent, Tint tint);

// The baby in front of its two parents, `familySide` pixels square, with the top right corner and the
// middle of the bottom edge (where the result card lays its watermark and the parents' circles) left to
// the backdrop. Without `baby`, the baby is made from the parents first.
std::expected<QImage, AnyError> family(const QImage& firstParent, const QImage& secondParent,
                                       const std::optional<QImage>& baby, Tint tint, const FaceTools& tools);

// The face-and-hair oval of `face`, turned upright and scaled so its eyes are `eyeDistance` pixels apart,
// on a transparent picture; `eyesAt` is where the middle of its eyes lies in it.
struct Cutout {
    QImage picture;
    QPointF eyesAt;
};
Cutout headCutout(const FittedFace& face, double eyeDistance);

// A neck under a head whose chin's middle is at `chin`: round, lit in the middle, in the chin's shade at its
// top and widening toward its foot, where shoulders are laid over it.
void paintNeck(QPainter& painter, QPointF chin, double eyeDistance, QColor skin);

// Sloping, rounded shoulders and straight sides filling `area`, for a head whose eyes are `eyeDistance`
// apart: a person's, not a ball's.
QPainterPath shouldersOutline(const QRectF& area, double eyeDistance);

} // namespace BabyBlend
