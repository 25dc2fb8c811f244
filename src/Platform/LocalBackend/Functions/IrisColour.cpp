#include "Platform/LocalBackend/Functions/IrisColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using PortraitFilters::brightnessOf;
using PortraitFilters::meanColour;
using PortraitFilters::Plane;
using PortraitFilters::Planes;

// Where an eye's iris shows: within the eye's outline, drawn in from its lids and lashes, a disc as wide as
// an iris is across an open eye, where the eye is darkest, wherever its owner looks.
struct IrisPlace {
    QPolygonF outline;
    QPointF centre;
    double radius;
};

// The pixels of `picture` within `outline` and `reach` radii of `place`'s centre, with their distance from it
// in radii.
template <typename Visit>
void forEachIrisPixel(const Planes& picture, const IrisPlace& place, double reach, Visit visit)
{
    const QRect box =
        QRectF(place.centre - QPointF(reach, reach) * place.radius, QSizeF(2 * reach, 2 * reach) * place.radius)
            .toAlignedRect()
            .intersected(QRect(0, 0, picture.width, picture.height));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QPointF at(x + 0.5, y + 0.5);
            const double distance = std::hypot(at.x() - place.centre.x(), at.y() - place.centre.y()) / place.radius;
            if (distance <= reach && place.outline.containsPoint(at, Qt::OddEvenFill)) {
                visit(size_t(y) * size_t(picture.width) + size_t(x), distance);
            }
        }
    }
}

std::array<IrisPlace, 2> irisPlaces(const Planes& face, const FaceShape& shape)
{
    std::array<IrisPlace, 2> places;
    for (size_t eye = 0; eye < 2; ++eye) {
        const size_t first = 36 + 6 * eye;
        IrisPlace& place = places[eye];
        QPointF middle;
        for (size_t index = first; index < first + 6; ++index) {
            middle += shape[index] / 6;
        }
        for (size_t index = first; index < first + 6; ++index) {
            place.outline << middle + QPointF(0.9 * (shape[index] - middle).x(), 0.7 * (shape[index] - middle).y());
        }
        const QPointF outer = shape[first], inner = shape[first + 3];
        place.radius = 0.22 * std::hypot(inner.x() - outer.x(), inner.y() - outer.y());
        // Along the eye's middle line, from a third of the way from one corner to a third from the other; the
        // eye's middle where no disc there holds a pixel of the outline.
        place.centre = middle;
        constexpr int steps = 8;
        double darkest = std::numeric_limits<double>::max();
        for (int step = 0; step <= steps; ++step) {
            const double along = 0.3 + 0.4 * step / steps;
            IrisPlace candidate{place.outline, middle + (along - 0.5) * (inner - outer), place.radius};
            double sum = 0;
            int count = 0;
            forEachIrisPixel(face, candidate, 1, [&](size_t index, double) {
                sum += brightnessOf(face.red[index], face.green[index], face.blue[index]);
                ++count;
            });
            if (count > 0 && sum / count < darkest) {
                darkest = sum / count;
                place.centre = candidate.centre;
            }
        }
    }
    return places;
}

// The mean colour of a face's irises: of each iris's disc, the middling brightnesses only, as the whites and
// a glare are brighter and the pupil darker.
std::optional<std::array<float, 3>> irisColour(const Planes& face, const FaceShape& shape)
{
    std::vector<std::array<float, 4>> samples;
    for (const IrisPlace& place : irisPlaces(face, shape)) {
        forEachIrisPixel(face, place, 1, [&](size_t index, double) {
            samples.push_back({brightnessOf(face.red[index], face.green[index], face.blue[index]), face.red[index],
                               face.green[index], face.blue[index]});
        });
    }
    constexpr size_t fewest = 12;
    if (samples.size() < fewest) {
        return std::nullopt;
    }
    std::ranges::sort(samples, {}, [](const auto& sample) { return sample[0]; });
    std::array<float, 3> mean{};
    const size_t from = samples.size() / 5, to = samples.size() * 3 / 5;
    for (size_t index = from; index < to; ++index) {
        for (size_t channel = 0; channel < 3; ++channel) {
            mean[channel] += samples[index][channel + 1] / float(to - from);
        }
    }
    return mean;
}

// The child's irises taken most of the way to the hue of `wanted` and `brightnessTimes` their brightness,
// as the picture will show them once `laterShift` is added to its face: each pixel keeps its brightness
// against the iris's mean, so the pupil stays dark and the iris its pattern, while the whites, the glare and
// the lids' skin, brighter than any iris, keep their own colour.
void withIrisColour(Planes& picture, const FaceShape& shape, std::array<float, 3> wanted, float brightnessTimes,
                    const float (&laterShift)[3])
{
    const auto own = irisColour(picture, shape);
    if (!own) {
        return;
    }
    constexpr float share = 0.85f;
    const auto shown = [&](size_t channel, float value) { return value + laterShift[channel]; };
    const float ownBrightness =
        std::max(1e-3f, brightnessOf(shown(0, (*own)[0]), shown(1, (*own)[1]), shown(2, (*own)[2])));
    const float scale =
        brightnessTimes * ownBrightness / std::max(1e-3f, brightnessOf(wanted[0], wanted[1], wanted[2]));
    std::ranges::transform(wanted, wanted.begin(), [scale](float value) { return scale * value; });
    Plane* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (const IrisPlace& place : irisPlaces(picture, shape)) {
        // Not held to the eye's outline: the iris goes on under the lids, whose skin its brightness leaves out.
        const IrisPlace disc{
            QPolygonF(QRectF(place.centre - QPointF(2, 2) * place.radius, QSizeF(4, 4) * place.radius)), place.centre,
            place.radius};
        forEachIrisPixel(picture, disc, 1.15, [&](size_t index, double distance) {
            const float ratio = brightnessOf(shown(0, picture.red[index]), shown(1, picture.green[index]),
                                             shown(2, picture.blue[index])) /
                                ownBrightness;
            const float onIris = share * float(std::clamp((1.15 - distance) / 0.3, 0.0, 1.0)) *
                                 std::clamp((2.f - ratio) / 0.7f, 0.f, 1.f);
            for (size_t channel = 0; channel < 3; ++channel) {
                float& value = (*planes[channel])[index];
                value += onIris * (ratio * wanted[channel] - shown(channel, value));
            }
        });
    }
}

} // namespace

namespace IrisColour {

std::optional<std::array<float, 3>> againstSkin(const FittedFace& parent, bool grey, const Planes& face,
                                                const FaceShape& shape, const Plane& skin)
{
    constexpr double narrowest = 0.2, smallest = 40;
    if (grey || parent.eyeOpenness() < narrowest || parent.eyeDistance() < smallest) {
        return std::nullopt;
    }
    const auto iris = irisColour(face, shape);
    const std::array<float, 3> skinColour = meanColour(face, skin);
    if (!iris || std::ranges::min(skinColour) <= 0.02f) {
        return std::nullopt;
    }
    const QColor colour = QColor::fromRgbF(std::clamp((*iris)[0], 0.f, 1.f), std::clamp((*iris)[1], 0.f, 1.f),
                                           std::clamp((*iris)[2], 0.f, 1.f));
    // A grey has no hue (-1), and is no red.
    const float hue = colour.hsvHueF();
    if (hue >= 0 && colour.valueF() > 0.4f && (hue < 0.04f || hue > 0.8f)) {
        return std::nullopt;
    }
    std::array<float, 3> against;
    std::ranges::transform(*iris, skinColour, against.begin(), std::divides<>());
    return against;
}

void giveTheChild(Planes& picture, const FaceShape& shape, const std::vector<std::array<float, 3>>& irises,
                  const std::array<float, 3>& childSkin, const std::array<float, 3>& adultsSkin,
                  const float (&skinShift)[3])
{
    // The child's irises take the hue of its skin as its parents' irises take that of theirs, which leaves out
    // the light and the camera's balance of colour. Their brightness differs from the children's as the
    // couple's irises, against their skin, differ from the adults': a child's irises are darker against its
    // skin than an adult's, and lightened to an adult's they age it. The skin's shift, which the baby picture
    // adds over the whole face, is allowed for.
    const FacePrototype::Prototype& adults = FacePrototype::bundled(FacePrototype::Group::adults);
    static const std::optional<std::array<float, 3>> adultsIris = irisColour(adults.texture, adults.shape);
    if (!irises.empty() && adultsIris) {
        const float adultsBrightness = brightnessOf((*adultsIris)[0] / adultsSkin[0], (*adultsIris)[1] / adultsSkin[1],
                                                    (*adultsIris)[2] / adultsSkin[2]);
        std::array<float, 3> wanted{};
        float brightnessTimes = 0;
        for (const std::array<float, 3>& iris : irises) {
            for (size_t channel = 0; channel < 3; ++channel) {
                wanted[channel] += (childSkin[channel] + skinShift[channel]) * iris[channel] / float(irises.size());
            }
            brightnessTimes += brightnessOf(iris[0], iris[1], iris[2]) / adultsBrightness / float(irises.size());
        }
        // An iris is brown, hazel, green, grey or blue, never red or purple: what would make it so is the
        // photograph's light or the lids' skin in a parent's measure.
        constexpr float reddest = 1.8f;
        wanted[1] = std::max(wanted[1], std::min(wanted[0], wanted[2]));
        wanted[0] = std::min(wanted[0], reddest * wanted[1]);
        withIrisColour(picture, shape, wanted, std::clamp(brightnessTimes, 0.6f, 1.6f), skinShift);
    }
}

} // namespace IrisColour
