#pragma once

#include "Platform/LocalBackend/Functions/FaceFit.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <expected>

// The local backend's stand-in for the generation model: a photograph-like picture of a small child of the
// two parents. Their own face, moved to a child's age by the prototypes (AgeTransform), is set into the head
// and hair of the prototype of the variant's sex, the hair in the parents' colour, with plain clothes over a
// soft plain backdrop.
namespace BabyPicture {

enum class Variant { boy, girl };

inline constexpr int side = 512;

// The plain clothes and the soft backdrop of each variant's pictures.
struct Look {
    QColor clothes;
    QColor backdropTop, backdropBottom;
};
Look lookOf(Variant variant);

// Where a baby picture with the child's face at `shape` shows the child, head and clothes, and not its
// backdrop: in the alpha of a `side`-pixel picture.
QImage figureMask(Variant variant, const FaceShape& shape);

// The baby of the two parents, `side` pixels square; an error only when the faces' landmarks cannot be
// fitted at all.
std::expected<QImage, AnyError> baby(const QImage& firstParent, const QImage& secondParent, Variant variant,
                                     const FaceTools& tools);
// The same from faces already fitted.
QImage baby(const FittedFace& firstParent, const FittedFace& secondParent, Variant variant);

} // namespace BabyPicture
