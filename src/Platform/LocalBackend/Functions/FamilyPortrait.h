#pragma once

#include "Platform/LocalBackend/Functions/BabyPicture.h"

#include <QImage>
#include <QPainterPath>

#include <expected>
#include <optional>

class QPainter;

// The family picture: the baby between its two parents, each cut out of their own photograph with soft edges
// and their own hair; and the cut-out heads the themed pictures set into their scenes.
namespace FamilyPortrait {

inline constexpr int familySide = 768;

// The baby in front of its two parents, `familySide` pixels square, with the top right corner and the
// middle of the bottom edge (where the result card lays its watermark and the parents' circles) left to
// the backdrop. Without `baby`, the baby is made from the parents first, as "Generate" makes it.
std::expected<QImage, AnyError> family(const QImage& firstParent, const QImage& secondParent,
                                       const std::optional<QImage>& baby, BabyPicture::Variant variant,
                                       const FaceTools& tools);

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

} // namespace FamilyPortrait
