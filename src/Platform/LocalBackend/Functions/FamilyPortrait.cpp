#include "Platform/LocalBackend/Functions/FamilyPortrait.h"

#include "Platform/LocalBackend/Functions/ParentColours.h"
#include "Platform/LocalBackend/Functions/PortraitFilters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

using PortraitFilters::Plane;

constexpr int crownFirst = 75;
constexpr int ringFirst = 80;

// A shade of `colour` over `path`, fading out along `gradient`.
void shadeOver(QPainter& painter, const QPainterPath& path, QGradient gradient, QColor colour)
{
    gradient.setColorAt(0, colour);
    colour.setAlpha(0);
    gradient.setColorAt(1, colour);
    painter.setBrush(gradient);
    painter.drawPath(path);
}

// How unlike the nearest of `backdrop` each pixel of the premultiplied `picture` is, 0 (the same) to 1: a
// head's hair and face, without the backdrop around them.
Plane unlikeBackdrop(const QImage& picture, const std::vector<QColor>& backdrop)
{
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    Plane unlike(size_t(picture.width()) * size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            double nearest = 1;
            for (const QColor& colour : backdrop) {
                nearest = std::min(nearest, ParentColours::difference(row[x], colour.rgb()));
            }
            unlike[size_t(y) * size_t(picture.width()) + size_t(x)] =
                float(std::clamp((nearest - 0.06) / 0.12, 0.0, 1.0));
        }
    }
    return unlike;
}

// 1 well inside the part of `picture` the photograph covers, fading to 0 over about `fade` pixels before
// the photograph's own straight edges.
Plane withinPhotograph(const QImage& picture, int fade)
{
    Plane coverage(size_t(picture.width()) * size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            coverage[size_t(y) * size_t(picture.width()) + size_t(x)] = float(qAlpha(row[x])) / 255.f;
        }
    }
    Plane inside = PortraitFilters::boxFilter(coverage, picture.width(), picture.height(), fade);
    for (size_t index = 0; index < inside.size(); ++index) {
        inside[index] = std::clamp(2 * inside[index] - 1, 0.f, 1.f) * coverage[index];
    }
    return inside;
}

// `source` drawn through `placed` onto a transparent picture of `size`.
QImage placedOnTransparent(const QImage& source, const QTransform& placed, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(placed);
        painter.drawImage(0, 0, source);
    }
    return picture;
}

// A premultiplied picture made transparent where `mask` (one value a pixel, 0 to 1) falls.
void fadeBy(QImage& picture, const Plane& mask)
{
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const float k = std::clamp(mask[size_t(y) * size_t(picture.width()) + size_t(x)], 0.f, 1.f);
            const QRgb pixel = row[x];
            row[x] = qRgba(int(qRed(pixel) * k), int(qGreen(pixel) * k), int(qBlue(pixel) * k), int(qAlpha(pixel) * k));
        }
    }
}

// Where the photograph's frame cuts through a head (a bald crown cut off at its top edge, hair or a cheek at
// a side), the head is rounded off inside the frame instead of ending on its straight line: an oval round the
// eyes, each quarter reaching as far as the frame on that side allows. 1 where no side needs it. `picture` is
// the upright face with its eyes at `eyesAt`.
Plane roundedWithinFrame(const QImage& picture, QPointF eyesAt, double eyeDistance)
{
    const auto covered = [&](int x, int y) { return qAlpha(picture.pixel(x, y)) >= 128; };
    const int row = std::clamp(int(eyesAt.y()), 0, picture.height() - 1);
    const int column = std::clamp(int(eyesAt.x()), 0, picture.width() - 1);
    int left = 0, right = picture.width() - 1, top = 0;
    while (left < column && !covered(left, row)) {
        ++left;
    }
    while (right > column && !covered(right, row)) {
        --right;
    }
    while (top < row && !covered(column, top)) {
        ++top;
    }
    const QPointF centre(eyesAt.x(), eyesAt.y() + 0.3 * eyeDistance);
    const double margin = 0.15 * eyeDistance;
    // How far the oval reaches each way: to just inside a frame that cuts the head, else the head's own reach.
    const auto cut = [&](double toFrame, double within) {
        return toFrame < within * eyeDistance ? std::optional(std::max(toFrame, 0.5 * eyeDistance)) : std::nullopt;
    };
    const auto toLeft = cut(centre.x() - left - margin, 1.7);
    const auto toRight = cut(right - margin - centre.x(), 1.7);
    // Hair ends about two eye distances above the eyes: a frame above that cuts nothing.
    const auto toTop = cut(centre.y() - top - margin, 2.05);
    if (!toLeft && !toRight && !toTop) {
        return Plane(size_t(picture.width()) * size_t(picture.height()), 1.f);
    }
    const double sideways = toTop ? 1.25 * eyeDistance : 1.9 * eyeDistance;
    const double l = toLeft.value_or(sideways), r = toRight.value_or(sideways);
    const double up = toTop.value_or(2.4 * eyeDistance), down = 3.0 * eyeDistance;
    QPainterPath oval(centre + QPointF(r, 0));
    oval.arcTo(QRectF(centre.x() - r, centre.y() - up, 2 * r, 2 * up), 0, 90);
    oval.arcTo(QRectF(centre.x() - l, centre.y() - up, 2 * l, 2 * up), 90, 90);
    oval.arcTo(QRectF(centre.x() - l, centre.y() - down, 2 * l, 2 * down), 180, 90);
    oval.arcTo(QRectF(centre.x() - r, centre.y() - down, 2 * r, 2 * down), 270, 90);
    oval.closeSubpath();
    // Below the face, where the shoulders are laid over the cut-out, the frame's sides need no rounding.
    QPainterPath below;
    below.addRect(QRectF(0, centre.y() + 1.6 * eyeDistance, picture.width(), picture.height()));
    return PortraitFilters::pathMask(oval.united(below), picture.size(), int(0.2 * eyeDistance));
}

// Beside and below the jaw a head's surroundings are mostly its collar and clothes, which the portrait paints
// anew: from the mouth's height down, only what has the colour of the hair (long hair falling past the chin)
// is kept beside the face; without a known hair colour, nothing. 1 above. `picture` is premultiplied.
Plane hairBelowTheMouth(const QImage& picture, double mouth, const std::optional<QColor>& hair, double eyeDistance)
{
    Plane kept(size_t(picture.width()) * size_t(picture.height()), 1.f);
    const double start = mouth, full = mouth + 0.25 * eyeDistance;
    for (int y = std::max(0, int(start)); y < picture.height(); ++y) {
        const float below = float(std::clamp((y - start) / (full - start), 0.0, 1.0));
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            float likeHair = 0;
            if (hair && qAlpha(row[x]) > 0) {
                const double difference = ParentColours::difference(qUnpremultiply(row[x]), hair->rgb());
                likeHair = float(std::clamp((0.25 - difference) / 0.13, 0.0, 1.0));
            }
            kept[size_t(y) * size_t(picture.width()) + size_t(x)] = 1 - below * (1 - likeHair);
        }
    }
    return kept;
}

// The part of `mask` (0 to 1) joined to `seed`, with the few pixels of soft edge round it: hair grows out of
// the head, while what only looks unlike the backdrop beside it (a sign's letters, leaves, a flag's stripes)
// stands apart from it.
Plane joinedTo(const Plane& mask, const Plane& seed, QSize size)
{
    const int width = size.width(), height = size.height();
    Plane reached(mask.size(), 0.f);
    std::vector<size_t> frontier;
    for (size_t index = 0; index < mask.size(); ++index) {
        if (seed[index] > 0.5f) {
            reached[index] = 1;
            frontier.push_back(index);
        }
    }
    while (!frontier.empty()) {
        const size_t index = frontier.back();
        frontier.pop_back();
        const int x = int(index % size_t(width)), y = int(index / size_t(width));
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int nextX = x + dx, nextY = y + dy;
            if (nextX < 0 || nextY < 0 || nextX >= width || nextY >= height) {
                continue;
            }
            const size_t next = size_t(nextY) * size_t(width) + size_t(nextX);
            if (reached[next] == 0 && mask[next] > 0.5f) {
                reached[next] = 1;
                frontier.push_back(next);
            }
        }
    }
    Plane edged = PortraitFilters::boxFilter(reached, width, height, 2);
    // Past the rounding of the filter's running sums: one reached pixel in its window gives 1/25.
    std::ranges::transform(edged, edged.begin(), [](float near) { return near > 0.01f ? 1.f : 0.f; });
    return edged;
}

// How far around a face its cut-out reaches, in eye distances from the middle of the eyes: the picture's
// extent, and the oval in which hair is kept.
struct Reach {
    double halfWidth, above, below;
    double hairCentre, hairWidth, hairHeight, feather;
    // Whether the picture's sides beside the face show its backdrop: a baby's bunches reach them, and a
    // backdrop measured there would take a dark-skinned child's face for backdrop.
    bool sidesAreBackdrop = true;
};

// The face upright with its eyes `eyeDistance` apart on a transparent picture: the face itself along its own
// outline (the jaw line, then over the head), and around it the hair, however long or full, wherever the
// picture differs from its own backdrop, so neither a straight cut nor a rim of the backdrop (a halo) goes
// round the head.
FamilyPortrait::Cutout cutOut(const FittedFace& face, double eyeDistance, const Reach& reach)
{
    const QSize size(int(std::ceil(2 * reach.halfWidth * eyeDistance)),
                     int(std::ceil((reach.above + reach.below) * eyeDistance)));
    const QPointF eyesAt(size.width() / 2.0, reach.above * eyeDistance);
    const QTransform placed =
        FaceFit::eyesTo(face, eyesAt - QPointF(eyeDistance / 2, 0), eyesAt + QPointF(eyeDistance / 2, 0));
    QImage picture = placedOnTransparent(face.picture, placed, size);
    const std::vector<QPointF> head = FaceFit::headPoints(face.shape);
    QPainterPath outline(placed.map(head[0]));
    for (int index = 1; index <= 16; ++index) {
        outline.lineTo(placed.map(head[size_t(index)]));
    }
    for (int index = crownFirst; index < ringFirst; ++index) {
        outline.lineTo(placed.map(head[size_t(index)]));
    }
    outline.closeSubpath();
    // The face along its own outline is kept whole, whatever its colours; a larger outline would keep a
    // ring of the picture's backdrop round the head.
    const Plane core = PortraitFilters::pathMask(outline, size, int(0.15 * eyeDistance));
    QPainterPath oval;
    oval.addEllipse(eyesAt + QPointF(0, reach.hairCentre * eyeDistance), reach.hairWidth * eyeDistance,
                    reach.hairHeight * eyeDistance);
    const Plane hair = PortraitFilters::pathMask(oval, size, int(reach.feather * eyeDistance));
    Plane alpha = unlikeBackdrop(picture, ParentColours::backdrop(face.picture, {.sides = reach.sidesAreBackdrop}));
    const Plane within = withinPhotograph(picture, std::max(2, int(0.12 * eyeDistance)));
    const Plane crown = roundedWithinFrame(picture, eyesAt, eyeDistance);
    const double mouth = placed.map((face.shape[48] + face.shape[54]) / 2).y();
    const Plane belowTheMouth = hairBelowTheMouth(picture, mouth, ParentColours::hair(face), eyeDistance);
    Plane shown(alpha.size());
    for (size_t index = 0; index < alpha.size(); ++index) {
        alpha[index] *= hair[index] * belowTheMouth[index];
        shown[index] = alpha[index] * within[index] * crown[index];
    }
    const Plane joined = joinedTo(shown, core, size);
    for (size_t index = 0; index < alpha.size(); ++index) {
        alpha[index] = std::max(core[index], alpha[index] * joined[index]) * within[index] * crown[index];
    }
    fadeBy(picture,
           PortraitFilters::boxFilter(alpha, size.width(), size.height(), std::max(1, int(0.02 * eyeDistance))));
    return {picture, eyesAt};
}

// The child of a baby picture, head and clothes, upright with its eyes `eyeDistance` apart on a transparent
// picture of `size`, its eyes' middle at `eyesAt`: its own neck and clothes, nothing drawn for it.
QImage childFigure(const FittedFace& child, BabyPicture::Variant variant, double eyeDistance, QSize size,
                   QPointF eyesAt)
{
    const QTransform placed =
        FaceFit::eyesTo(child, eyesAt - QPointF(eyeDistance / 2, 0), eyesAt + QPointF(eyeDistance / 2, 0));
    QImage figure = placedOnTransparent(child.picture, placed, size);
    Plane mask =
        PortraitFilters::Planes::from(placedOnTransparent(BabyPicture::figureMask(variant, child.shape), placed, size))
            .alpha;
    // A little inside the outline: the baby picture's own edge holds its backdrop's light and the figure's
    // shadow, which here would be a pale rim round the child.
    mask = PortraitFilters::boxFilter(mask, size.width(), size.height(), std::max(1, int(0.06 * eyeDistance)));
    std::ranges::transform(mask, mask.begin(), [](float inside) { return std::clamp(2 * inside - 1, 0.f, 1.f); });
    fadeBy(figure, mask);
    return figure;
}

} // namespace

namespace FamilyPortrait {

Cutout headCutout(const FittedFace& face, double eyeDistance)
{
    return cutOut(face, eyeDistance,
                  {.halfWidth = 1.9,
                   .above = 2.5,
                   .below = 2.5,
                   .hairCentre = 0.2,
                   .hairWidth = 1.5,
                   .hairHeight = 2.15,
                   .feather = 0.5});
}

void paintNeck(QPainter& painter, QPointF chin, double eyeDistance, QColor skin)
{
    const auto at = [&](double x, double y) { return chin + QPointF(x, y) * eyeDistance; };
    QPainterPath neck(at(-0.38, -0.7));
    neck.lineTo(at(0.38, -0.7));
    neck.cubicTo(at(0.38, 0.0), at(0.42, 0.3), at(0.56, 0.55));
    neck.lineTo(at(-0.56, 0.55));
    neck.cubicTo(at(-0.42, 0.3), at(-0.38, 0.0), at(-0.38, -0.7));
    painter.save();
    painter.setPen(Qt::NoPen);
    QLinearGradient round(at(-0.5, 0), at(0.5, 0));
    round.setColorAt(0, skin.darker(135));
    round.setColorAt(0.45, skin.darker(108));
    round.setColorAt(1, skin.darker(140));
    painter.setBrush(round);
    painter.drawPath(neck);
    shadeOver(painter, neck, QLinearGradient(at(0, 0), at(0, 0.3)), QColor(40, 20, 10, 120));
    painter.restore();
}

QPainterPath shouldersOutline(const QRectF& area, double eyeDistance)
{
    const double unit = eyeDistance;
    QPainterPath outline(area.bottomLeft());
    outline.lineTo(area.left(), area.top() + 0.9 * unit);
    outline.quadTo(area.left(), area.top() + 0.1 * unit, area.left() + 0.9 * unit, area.top() + 0.05 * unit);
    outline.quadTo(area.center().x(), area.top() - 0.1 * unit, area.right() - 0.9 * unit, area.top() + 0.05 * unit);
    outline.quadTo(area.right(), area.top() + 0.1 * unit, area.right(), area.top() + 0.9 * unit);
    outline.lineTo(area.bottomRight());
    outline.closeSubpath();
    return outline;
}

std::expected<QImage, AnyError> family(const QImage& firstParent, const QImage& secondParent,
                                       const std::optional<QImage>& babyPicture, BabyPicture::Variant variant,
                                       const FaceTools& tools)
{
    const auto parents = FaceFit::parentFaces(firstParent, secondParent, tools);
    if (!parents) {
        return std::unexpected(parents.error());
    }
    const auto child = FaceFit::largestFace(
        babyPicture ? *babyPicture : BabyPicture::baby(parents->first, parents->second, variant), tools);
    if (!child) {
        return std::unexpected(child.error());
    }

    const BabyPicture::Look look = BabyPicture::lookOf(variant);
    QImage output(familySide, familySide, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&output);
    QLinearGradient backdrop(0, 0, 0, familySide);
    backdrop.setColorAt(0, look.backdropTop);
    backdrop.setColorAt(1, look.backdropBottom);
    painter.fillRect(output.rect(), backdrop);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // Each one as in a portrait: the neck and shoulders in their clothes, then the head over them.
    const auto place = [&](const FittedFace& face, double eyeDistance, QPointF eyesAt, QColor clothes, double breadth,
                           const Cutout& cutout) {
        const double chin = eyesAt.y() + face.lowerFaceRatio() * eyeDistance;
        const QColor skin = ParentColours::meanAround(face.picture, ParentColours::onFace(face, 0, 0.6), QSize(6, 6))
                                .value_or(QColor(220, 180, 150));
        paintNeck(painter, QPointF(eyesAt.x(), chin), eyeDistance, skin);
        const QRectF body(eyesAt.x() - breadth / 2 * eyeDistance, chin + 0.3 * eyeDistance, breadth * eyeDistance,
                          familySide);
        QLinearGradient cloth(body.topLeft(), body.topLeft() + QPointF(0, 2.5 * eyeDistance));
        cloth.setColorAt(0, clothes);
        cloth.setColorAt(1, clothes.darker(135));
        painter.setBrush(cloth);
        painter.drawPath(shouldersOutline(body, eyeDistance));
        painter.drawImage(eyesAt - cutout.eyesAt, cutout.picture);
    };
    // The parents behind, left and right and a little lower on the right, clear of the watermark's corner;
    // the baby in front between them and below their faces, above the parents' circles that the card lays
    // on the bottom edge.
    constexpr double parentEyes = 84, childEyes = 96;
    place(parents->first, parentEyes, QPointF(0.2 * familySide, 0.33 * familySide),
          ParentColours::clothes(parents->first), 3.9, headCutout(parents->first, parentEyes));
    place(parents->second, parentEyes, QPointF(0.8 * familySide, 0.37 * familySide),
          ParentColours::clothes(parents->second), 3.9, headCutout(parents->second, parentEyes));
    // The child in its own clothes from its own picture, the face whole in front of its parents.
    painter.drawImage(
        0, 0, childFigure(*child, variant, childEyes, output.size(), QPointF(0.5 * familySide, 0.58 * familySide)));
    // The portrait fades into the backdrop toward the bottom edge, where the card lays the parents' circles,
    // below the baby's chin.
    QLinearGradient fade(0, 0.8 * familySide, 0, 0.875 * familySide);
    fade.setColorAt(0, QColor(look.backdropBottom.red(), look.backdropBottom.green(), look.backdropBottom.blue(), 0));
    fade.setColorAt(1, look.backdropBottom);
    painter.fillRect(QRectF(0, 0.8 * familySide, familySide, 0.2 * familySide), fade);
    painter.end();
    return output.convertToFormat(QImage::Format_RGB32);
}

} // namespace FamilyPortrait
