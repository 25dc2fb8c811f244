#include "Platform/LocalBackend/Functions/BabyPicture.h"

#include "Platform/LocalBackend/Functions/AgeTransform.h"
#include "Platform/LocalBackend/Functions/ParentColours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

using FacePrototype::Group;
using PortraitFilters::Plane;
using PortraitFilters::Planes;

// Where the head is hair: all of it outside the face and the neck.
Plane hairZone(const FaceShape& shape, double unit)
{
    // Up the temples to a child's hairline, about as far above the brows as the eyes are apart.
    QPolygonF outline = FacePrototype::faceOutline(shape, 0.85 * unit);
    outline[0] -= QPointF(0.15 * unit, 0);
    outline[16] += QPointF(0.15 * unit, 0);
    QPainterPath face;
    face.addPolygon(outline);
    face.closeSubpath();
    // The neck is the prototype's, skin down into the clothes; beside it a girl's hair falls.
    const Plane notHair = PortraitFilters::pathMask(face.united(FacePrototype::neck(shape)),
                                                    QSize(BabyPicture::side, BabyPicture::side), int(0.25 * unit));
    Plane zone(notHair.size());
    std::ranges::transform(notHair, zone.begin(), [](float skin) { return 1 - skin; });
    return zone;
}

// The head's outline made as smooth as a head's: the child's face, wider or longer than the prototype's by
// its parents, stands out of the prototype's hair in bumps, with notches between cheek and hair. Those are
// closed (spread out, then drawn in again by as much), and what a notch gains takes its colour from the
// head around it, which the hair's colour then covers as the rest of the hair.
void closeTheOutline(Planes& head, const FaceShape& shape, double unit)
{
    const int width = head.width, height = head.height;
    const int radius = std::max(1, int(0.2 * unit));
    // Closed on a plane with an empty margin round the picture: the box filter averages only what lies
    // within its plane, so a head near the picture's edge would otherwise stay joined to the edge by a
    // strand as wide as the radius.
    const int margin = 4 * radius;
    const int paddedWidth = width + 2 * margin, paddedHeight = height + 2 * margin;
    const auto spread = [&](const Plane& mask, float level) {
        Plane out = PortraitFilters::boxFilter(PortraitFilters::boxFilter(mask, paddedWidth, paddedHeight, radius),
                                               paddedWidth, paddedHeight, radius);
        std::ranges::transform(out, out.begin(),
                               [level](float share) { return std::clamp((share - level) / 0.1f + 0.5f, 0.f, 1.f); });
        return out;
    };
    Plane padded(size_t(paddedWidth) * size_t(paddedHeight), 0.f);
    for (int y = 0; y < height; ++y) {
        std::ranges::copy_n(head.alpha.begin() + ptrdiff_t(y) * width, width,
                            padded.begin() + ptrdiff_t(y + margin) * paddedWidth + margin);
    }
    const Plane paddedClosed = spread(spread(padded, 0.2f), 0.8f);
    Plane closed(head.alpha.size());
    for (int y = 0; y < height; ++y) {
        std::ranges::copy_n(paddedClosed.begin() + ptrdiff_t(y + margin) * paddedWidth + margin, width,
                            closed.begin() + ptrdiff_t(y) * width);
    }
    // Only down to the jaw: below it, a girl's hair falls apart from her neck, with the wall between.
    const double closedTo = shape[4].y(), openFrom = shape[6].y();
    for (int y = 0; y < height; ++y) {
        const float kept = float(std::clamp((openFrom - y) / (openFrom - closedTo), 0.0, 1.0));
        for (int x = 0; x < width; ++x) {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            closed[index] = std::max(head.alpha[index], kept * closed[index]);
        }
    }
    // Then rounded where the warp's triangles leave corners in it, and edged over a few pixels as a lens
    // edges hair against a wall behind it.
    const int round = std::max(1, int(0.06 * unit));
    Plane outline =
        PortraitFilters::boxFilter(PortraitFilters::boxFilter(closed, width, height, round), width, height, round);
    std::ranges::transform(outline, outline.begin(),
                           [](float share) { return std::clamp(2 * share - 0.5f, 0.f, 1.f); });
    // Taken from where the prototype is whole: along its own edge its colours are few photographs' and
    // darker, and would draw a line round the head.
    const int around = std::max(2, int(0.15 * unit));
    Plane whole(head.alpha.size());
    std::ranges::transform(head.alpha, whole.begin(),
                           [](float covered) { return std::clamp((covered - 0.8f) / 0.19f, 0.f, 1.f); });
    const Plane coverage = PortraitFilters::boxFilter(whole, width, height, around);
    for (Plane* plane : {&head.red, &head.green, &head.blue}) {
        Plane weighted(plane->size());
        std::ranges::transform(*plane, whole, weighted.begin(), std::multiplies<>());
        const Plane sum = PortraitFilters::boxFilter(weighted, width, height, around);
        for (size_t index = 0; index < plane->size(); ++index) {
            if (whole[index] < 1.f && coverage[index] > 1e-3f) {
                (*plane)[index] = whole[index] * (*plane)[index] + (1 - whole[index]) * sum[index] / coverage[index];
            }
        }
    }
    head.alpha = std::move(outline);
}

// The prototype's hair taken to the child's hair colour: the same strands and light, another colour.
void recolourHair(Planes& picture, const Plane& hair, QColor colour)
{
    // Only where the prototype has hair to measure: beyond its reach it has no colour.
    Plane measured(hair.size());
    std::ranges::transform(hair, picture.alpha, measured.begin(),
                           [](float zone, float covered) { return zone * std::clamp(covered, 0.f, 1.f); });
    const PortraitFilters::ColourStatistics own = PortraitFilters::statistics(picture, measured);
    PortraitFilters::ColourStatistics wanted{};
    const float target[3] = {float(colour.redF()), float(colour.greenF()), float(colour.blueF())};
    for (int channel = 0; channel < 3; ++channel) {
        wanted.mean[channel] = target[channel];
        wanted.spread[channel] =
            own.spread[channel] * std::clamp(target[channel] / std::max(own.mean[channel], 0.05f), 0.6f, 1.6f);
    }
    Planes recoloured = picture;
    PortraitFilters::matchColour(recoloured, own, wanted);
    Plane* to[3] = {&picture.red, &picture.green, &picture.blue};
    const Plane* from[3] = {&recoloured.red, &recoloured.green, &recoloured.blue};
    for (int channel = 0; channel < 3; ++channel) {
        for (size_t index = 0; index < hair.size(); ++index) {
            (*to[channel])[index] += hair[index] * ((*from[channel])[index] - (*to[channel])[index]);
        }
    }
}

// Hair in the skin's own colour (a bald parent's scalp taken for hair) would leave the child no hairline and
// the face no outline: such hair is darkened, as a small child with that skin has darker hair.
QColor apartFromTheSkin(QColor hair, const Planes& picture, const Plane& hairZone)
{
    Plane skin(hairZone.size());
    std::ranges::transform(hairZone, picture.alpha, skin.begin(),
                           [](float zone, float covered) { return (1 - zone) * std::clamp(covered, 0.f, 1.f); });
    const PortraitFilters::ColourStatistics face = PortraitFilters::statistics(picture, skin);
    const float skinValue = std::max({face.mean[0], face.mean[1], face.mean[2]});
    if (std::abs(float(hair.valueF()) - skinValue) >= 0.15f) {
        return hair;
    }
    return QColor::fromHsvF(std::max(0.f, hair.hsvHueF()), hair.hsvSaturationF(),
                            std::clamp(0.5f * skinValue, 0.08f, 1.f));
}

void paintBackdrop(QImage& picture, const BabyPicture::Look& look, QPointF behindHead, double unit)
{
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, 0, picture.height());
    fill.setColorAt(0, look.backdropTop);
    fill.setColorAt(1, look.backdropBottom);
    painter.fillRect(picture.rect(), fill);
    // A soft light behind the head, as a portrait photographer sets one.
    QRadialGradient light(behindHead, 2.6 * unit);
    light.setColorAt(0, QColor(255, 255, 255, 90));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(picture.rect(), light);
}

// Plain clothes from a round neckline a little below the chin, over the neck's foot, down the shoulders.
QPainterPath clothesOutline(const FaceShape& shape, double unit)
{
    const double middle = (shape[0].x() + shape[16].x()) / 2;
    const double collar = shape[8].y() + 0.2 * unit;
    const auto at = [&](double x, double y) { return QPointF(middle + x * unit, collar + y * unit); };
    QPainterPath body(at(-0.8, -0.05));
    body.quadTo(at(0, 0.35), at(0.8, -0.05));
    body.cubicTo(at(1.4, 0.05), at(2.0, 0.3), at(2.3, 0.8));
    body.cubicTo(at(2.5, 1.2), at(2.6, 2.0), at(2.6, 4));
    body.lineTo(at(-2.6, 4));
    body.cubicTo(at(-2.6, 2.0), at(-2.5, 1.2), at(-2.3, 0.8));
    body.cubicTo(at(-2.0, 0.3), at(-1.4, 0.05), at(-0.8, -0.05));
    return body;
}

// The clothes in one soft colour, rounding away at the sides, in the head's shade along the neckline.
void paintClothes(QImage& picture, const FaceShape& shape, double unit, const BabyPicture::Look& look)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPainterPath body = clothesOutline(shape, unit);
    const QRectF bounds = body.boundingRect();
    QLinearGradient cloth(bounds.topLeft(), bounds.topRight());
    cloth.setColorAt(0, look.clothes.darker(130));
    cloth.setColorAt(0.45, look.clothes);
    cloth.setColorAt(1, look.clothes.darker(135));
    painter.setBrush(cloth);
    painter.drawPath(body);
    QRadialGradient shade(QPointF(bounds.center().x(), bounds.top() + 0.1 * unit), 1.2 * unit);
    shade.setColorAt(0, QColor(20, 20, 30, 80));
    shade.setColorAt(1, QColor(20, 20, 30, 0));
    painter.setBrush(shade);
    painter.drawPath(body);
}

// The head set onto the backdrop as a photograph shows a child before a plain wall: the figure's soft shadow
// on the wall below and beside it, and the wall's light reaching a little round the hair's edge, so the head
// sits in the light of the room instead of on it like a cut-out.
void setOntoBackdrop(QImage& backdrop, const Planes& head, const Plane& figure, double unit)
{
    const int width = backdrop.width(), height = backdrop.height();
    Planes picture = Planes::from(backdrop);
    const int shift = std::max(1, int(0.08 * unit));
    Plane moved(figure.size(), 0.f);
    for (int y = shift; y < height; ++y) {
        for (int x = shift / 2; x < width; ++x) {
            moved[size_t(y) * size_t(width) + size_t(x)] =
                figure[size_t(y - shift) * size_t(width) + size_t(x - shift / 2)];
        }
    }
    const int shadowRadius = std::max(1, int(0.2 * unit));
    const Plane shadow = PortraitFilters::boxFilter(PortraitFilters::boxFilter(moved, width, height, shadowRadius),
                                                    width, height, shadowRadius);
    const int wrapRadius = std::max(1, int(0.05 * unit));
    const Planes wall = picture;
    const Plane aroundTheEdge = PortraitFilters::boxFilter(head.alpha, width, height, wrapRadius);
    Plane* out[3] = {&picture.red, &picture.green, &picture.blue};
    const Plane* behind[3] = {&wall.red, &wall.green, &wall.blue};
    const Plane* own[3] = {&head.red, &head.green, &head.blue};
    for (size_t index = 0; index < picture.size(); ++index) {
        const float alpha = head.alpha[index];
        // Strongest just inside the outline, gone a few pixels in.
        const float wrap = 0.1f * alpha * std::clamp(1 - aroundTheEdge[index], 0.f, 1.f);
        for (int channel = 0; channel < 3; ++channel) {
            const float lit = (*behind[channel])[index] * (1 - 0.22f * shadow[index]);
            const float face = (1 - wrap) * (*own[channel])[index] + wrap * (*behind[channel])[index];
            (*out[channel])[index] = alpha * face + (1 - alpha) * lit;
        }
    }
    backdrop = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

namespace BabyPicture {

QImage figureMask(Variant variant, const FaceShape& shape)
{
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    const FacePrototype::Prototype& prototype =
        FacePrototype::bundled(variant == Variant::boy ? Group::boys : Group::girls);
    // The head's outline as the baby picture closes and rounds it.
    Planes head = Planes::from(FacePrototype::warpedWithin(prototype.picture, prototype.shape, shape));
    closeTheOutline(head, shape, unit);
    QImage mask = head.toImage();
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(clothesOutline(shape, unit));
    return mask;
}

Look lookOf(Variant variant)
{
    if (variant == Variant::girl) {
        return {QColor(196, 120, 138), QColor(236, 228, 224), QColor(204, 192, 188)};
    }
    return {QColor(86, 112, 146), QColor(226, 230, 234), QColor(188, 194, 202)};
}

QImage baby(const FittedFace& firstParent, const FittedFace& secondParent, Variant variant)
{
    const Look look = lookOf(variant);
    const Group group = variant == Variant::boy ? Group::boys : Group::girls;
    AgeTransform::ChildFace child = AgeTransform::childOf(firstParent, secondParent, group);
    const FittedFace placed{QImage(), child.shape, true};
    const double unit = placed.eyeDistance();
    const QPointF eyes = (placed.leftEyeCentre() + placed.rightEyeCentre()) / 2;

    const Plane hair = hairZone(child.shape, unit);
    Planes& picture = child.picture;
    closeTheOutline(picture, child.shape, unit);
    Plane* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (int channel = 0; channel < 3; ++channel) {
        Plane& plane = *planes[channel];
        for (size_t index = 0; index < plane.size(); ++index) {
            plane[index] += (1 - hair[index]) * child.skinShift[channel];
        }
    }
    recolourHair(picture, hair, apartFromTheSkin(ParentColours::childHair(firstParent, secondParent), picture, hair));

    QImage output(side, side, QImage::Format_ARGB32_Premultiplied);
    paintBackdrop(output, look, eyes - QPointF(0, 0.3 * unit), unit);
    Plane figure = PortraitFilters::pathMask(clothesOutline(child.shape, unit), QSize(side, side), 1);
    std::ranges::transform(figure, picture.alpha, figure.begin(),
                           [](float body, float head) { return std::max(body, head); });
    setOntoBackdrop(output, picture, figure, unit);
    // The neck goes down into the clothes.
    paintClothes(output, child.shape, unit, look);
    return output.convertToFormat(QImage::Format_RGB32);
}

std::expected<QImage, AnyError> baby(const QImage& firstParent, const QImage& secondParent, Variant variant,
                                     const FaceTools& tools)
{
    const auto parents = FaceFit::parentFaces(firstParent, secondParent, tools);
    if (!parents) {
        return std::unexpected(parents.error());
    }
    return baby(parents->first, parents->second, variant);
}

} // namespace BabyPicture
