#include "Platform/LocalBackend/Functions/ParentColours.h"

#include <algorithm>
#include <cmath>

namespace {

bool isHairLike(const QColor& colour)
{
    const float hue = colour.hsvHueF();
    return colour.hsvSaturationF() < 0.25f || (hue >= 0 && hue <= 0.14f);
}

// Grey or white: an older parent's hair, or a white cap.
bool isLightGrey(const QColor& colour)
{
    return colour.hsvSaturationF() < 0.2f && colour.valueF() > 0.45f;
}

} // namespace

namespace ParentColours {

double difference(QRgb a, QRgb b)
{
    return (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))) /
           (3 * 255.0);
}

std::optional<QColor> meanAround(const QImage& picture, QPointF centre, QSize size)
{
    const QRect patch =
        QRect(centre.toPoint() - QPoint(size.width() / 2, size.height() / 2), size).intersected(picture.rect());
    if (patch.isEmpty()) {
        return std::nullopt;
    }
    return picture.copy(patch).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

QPointF onFace(const FittedFace& face, double x, double y)
{
    const QPointF across = (face.rightEyeCentre() - face.leftEyeCentre()) / face.eyeDistance();
    const QPointF down(-across.y(), across.x());
    return (face.leftEyeCentre() + face.rightEyeCentre()) / 2 + (across * x + down * y) * face.eyeDistance();
}

std::vector<QColor> backdrop(const QImage& portrait, BackdropPlaces where)
{
    const double w = portrait.width(), h = portrait.height();
    const QSize patch(std::max(4, int(w / 8)), std::max(4, int(h / 10)));
    std::vector<std::pair<double, double>> places{{0.06, 0.05}, {0.94, 0.05}};
    if (where.topMiddle) {
        places.emplace_back(0.5, 0.03);
    }
    if (where.sides) {
        places.insert(places.end(), {{0.05, 0.35}, {0.95, 0.35}});
    }
    std::vector<QColor> colours;
    for (const auto& [x, y] : places) {
        if (const auto colour = meanAround(portrait, QPointF(x * w, y * h), patch)) {
            colours.push_back(*colour);
        }
    }
    return colours;
}

// The darkest hair-like colour a little above the forehead, where short hair, long hair and a hairline all
// are, leaving out what has the colour of the photograph's backdrop (a blonde's hair in front of a dark room is
// not the room's black) unless all of it has (black hair before black). A hat may be there too.
std::optional<QColor> hair(const FittedFace& parent)
{
    const int radius = std::max(2, int(0.2 * parent.eyeDistance()));
    const std::vector<QColor> around = backdrop(parent.picture, {.topMiddle = false, .sides = false});
    const auto likeTheBackdrop = [&](const QColor& colour) {
        return std::ranges::any_of(around,
                                   [&](const QColor& other) { return difference(colour.rgb(), other.rgb()) < 0.12; });
    };
    const auto keepDarker = [](std::optional<QColor>& kept, const QColor& sample) {
        if (!kept || sample.valueF() < kept->valueF()) {
            kept = sample;
        }
    };
    std::optional<QColor> darkest, darkestUnlikeTheBackdrop;
    for (const double height : {1.45, 1.7, 1.95}) {
        const auto sample = meanAround(parent.picture, onFace(parent, 0, -height), QSize(2 * radius, radius));
        if (!sample || !isHairLike(*sample)) {
            continue;
        }
        keepDarker(darkest, *sample);
        if (!likeTheBackdrop(*sample)) {
            keepDarker(darkestUnlikeTheBackdrop, *sample);
        }
    }
    return darkestUnlikeTheBackdrop ? darkestUnlikeTheBackdrop : darkest;
}

QColor clothes(const FittedFace& parent)
{
    const QSize patch(int(0.5 * parent.eyeDistance()) + 1, int(0.5 * parent.eyeDistance()) + 1);
    float red = 0, green = 0, blue = 0;
    int count = 0;
    for (const double side : {-1.5, 1.5}) {
        if (const auto sample =
                meanAround(parent.picture, onFace(parent, side, parent.lowerFaceRatio() + 1.1), patch)) {
            red += sample->redF();
            green += sample->greenF();
            blue += sample->blueF();
            ++count;
        }
    }
    // A quiet grey-blue where the picture ends above the shoulders.
    if (count == 0) {
        return QColor(112, 124, 150);
    }
    const QColor hsv = QColor::fromRgbF(red / count, green / count, blue / count).toHsv();
    return QColor::fromHsvF(std::max(0.f, hsv.hsvHueF()), std::clamp(hsv.hsvSaturationF(), 0.1f, 0.6f),
                            std::clamp(hsv.valueF(), 0.28f, 0.75f));
}

bool photographedInGrey(const FittedFace& parent)
{
    // Below what a face's skin shows in any light, and above a greyscale picture's compression noise.
    constexpr float greyest = 0.06f;
    const QPointF centre = onFace(parent, 0, 0.5);
    const int half = std::max(2, int(0.7 * parent.eyeDistance()));
    const QRect area =
        QRect(centre.toPoint() - QPoint(half, half), QSize(2 * half, 2 * half)).intersected(parent.picture.rect());
    double saturation = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = parent.picture.pixel(x, y);
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            saturation += high > 0 ? double(high - low) / high : 0;
            ++count;
        }
    }
    return count > 0 && saturation / count < greyest;
}

QColor childHair(const FittedFace& first, const FittedFace& second)
{
    std::vector<QColor> colours;
    std::vector<QColor> skins;
    for (const FittedFace* parent : {&first, &second}) {
        if (photographedInGrey(*parent)) {
            continue;
        }
        if (const auto colour = hair(*parent); colour && !isLightGrey(*colour)) {
            colours.push_back(*colour);
        }
        if (const auto skin =
                meanAround(parent->picture, onFace(*parent, 0, 0.6),
                           QSize(int(0.4 * parent->eyeDistance()) + 1, int(0.3 * parent->eyeDistance()) + 1))) {
            skins.push_back(*skin);
        }
    }
    // No hair a parent had as a child shows (grey, white or photographed in grey): a small child's brown, darker
    // with darker skin as hair mostly is, a middle brown when no skin shows in colour either.
    if (colours.empty()) {
        float skinValue = 0.75f;
        if (!skins.empty()) {
            skinValue = 0;
            for (const QColor& skin : skins) {
                skinValue += float(skin.valueF()) / float(skins.size());
            }
        }
        return QColor::fromHsvF(0.075f, 0.5f, std::clamp(0.6f * skinValue - 0.05f, 0.12f, 0.45f));
    }
    float value = 0, saturation = 0, hue = 0, weights = 0;
    for (const QColor& colour : colours) {
        const float weight = 1.5f - colour.valueF();
        value += weight * colour.valueF();
        saturation += weight * colour.hsvSaturationF();
        hue += weight * (colour.hsvHueF() >= 0.02f && colour.hsvHueF() <= 0.12f ? colour.hsvHueF() : 0.07f);
        weights += weight;
    }
    // Hair is blond to black-brown.
    return QColor::fromHsvF(std::min(hue / weights, 0.095f), std::clamp(saturation / weights, 0.3f, 0.65f),
                            std::clamp(value / weights * 1.1f, 0.1f, 0.82f));
}

} // namespace ParentColours
