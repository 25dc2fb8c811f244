#include "Platform/LocalBackend/Functions/AgeTransform.h"

#include "Platform/LocalBackend/Functions/IrisColour.h"
#include "Platform/LocalBackend/Functions/ParentColours.h"
#include "Platform/LocalBackend/Functions/TexturePyramid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace {

using FacePrototype::Group;
using FacePrototype::Prototype;
using PortraitFilters::brightnessOf;
using PortraitFilters::meanColour;
using PortraitFilters::Plane;
using PortraitFilters::Planes;

// A couple's mean is nearer the adults' mean than either parent is: its difference is made larger again, so
// different couples keep different children. Most on the eyes, brows and nose, where a face's own look lies;
// less on the jaw line, which a turned head or a beard misplaces; least on the lips, whose difference is
// mostly a smile or an open mouth.
constexpr double featuresShapeGain = 3.2;
constexpr double jawShapeGain = 1.35;
constexpr double lipsShapeGain = 1.0;
// In eye distances, after the gain: the furthest a point of the child's face moves for its parents, so that
// no landmark misplaced on one parent (a small or turned face) folds the child's. The nose's points go a
// shorter way: moved as far, its tip folds the nostrils' shadow into a notch above the lip.
constexpr double maximumPointDeviation = 0.5;
constexpr double maximumNoseDeviation = 0.4;
// In eye distances, before the gain: the root-mean-square of the brows', nose's and eyes' difference (the
// way toward the variant's sex included) past which the whole difference is taken a shorter way. Most
// couples facing the camera lie below it; a turned head, or one parent's face given for both, lies well past
// it, and moved by the full gain folds the child's cheek over its eye.
constexpr double largestFeaturesDeviation = 0.06;
// The child's shape is taken a little further along the way from the adults' prototype to the children's:
// the children of the photographs are 1 to 6, their mean older than the small child asked for.
constexpr double youngerByShape = 0.6;
// The texture difference by band, finest first, once a parent's finer bands are held to an adult's detail.
// On the features (eyes, brows, nose, lips) the bands that draw them stay, the finest of them a little
// stronger than the couple's mean has it, which is nearer the adults' mean than either parent is; on the
// skin between them
// the fine bands mostly go, while the broad ones, the modelling of cheeks, temples and forehead that tells one
// face from another, stay most of the way. Only the coarsest, a photograph's own light across the face, is
// taken down a little further.
constexpr std::array<float, 6> featureBandGains{0.f, 0.52f, 1.17f, 0.78f, 0.65f, 0.585f};
constexpr std::array<float, 6> skinBandGains{0.f, 0.f, 0.13f, 0.39f, 0.78f, 0.715f};

double largestMoveAt(size_t index)
{
    return index >= 27 && index <= 35 ? maximumNoseDeviation : maximumPointDeviation;
}

// In eye distances, after the gain: how far up or down the brows move, their inner ends least. Lifted
// further (a girl's way along the sex axis lifts the brows most, and a drawn face's brows sit high), they
// stretch the skin between brow and eye into pale patches and the skin between the brows into a strip over
// the nose's bridge; lowered as far by a parent's frown, they knit the child's brows.
double largestBrowShiftAt(size_t index)
{
    if (index == 21 || index == 22) {
        return 0.1;
    }
    return index >= 17 && index <= 26 ? 0.15 : std::numeric_limits<double>::infinity();
}

// How much of the gain the couple's difference `deviation` takes, in `unit`s of the eyes' distance.
double gainScaleFor(const std::array<QPointF, 68>& deviation, double unit)
{
    constexpr size_t firstBrowPoint = 17, lastEyePoint = 47;
    double squares = 0;
    for (size_t index = firstBrowPoint; index <= lastEyePoint; ++index) {
        squares += QPointF::dotProduct(deviation[index], deviation[index]);
    }
    const double spread = std::sqrt(squares / double(lastEyePoint - firstBrowPoint + 1)) / unit;
    return spread > largestFeaturesDeviation ? largestFeaturesDeviation / spread : 1.0;
}

double shapeGainAt(size_t index)
{
    if (index <= 16) {
        return jawShapeGain;
    }
    return index >= 48 ? lipsShapeGain : featuresShapeGain;
}

// The lips keep the prototype's closed mouth, moved up or down as the couple's mouth as a whole, and the
// inner lips follow the outer ones: a parent's open mouth or grin gives the child a closed mouth, as wide as
// theirs and softly smiling where their corners lift. Moved by its corners instead, a grin would push the
// upper lip into the nose.
constexpr std::array<std::pair<int, int>, 8> innerLipFollows{
    {{60, 48}, {61, 50}, {62, 51}, {63, 52}, {64, 54}, {65, 56}, {66, 57}, {67, 58}}};

void withClosedMouth(std::array<QPointF, 68>& deviation)
{
    double middle = 0;
    for (size_t index = 48; index < 60; ++index) {
        middle += deviation[index].y() / 12;
    }
    for (size_t index = 49; index < 60; ++index) {
        if (index != 54) {
            deviation[index].setY(middle);
        }
    }
    for (const auto& [inner, outer] : innerLipFollows) {
        deviation[size_t(inner)] = deviation[size_t(outer)];
    }
}

// The eyelids' points follow their eye's corners, so a parent's smiling or tired eyes, narrowed, leave the
// child the prototype's open eyes, where the eyes lie and how wide they are still the couple's.
void withOpenEyes(std::array<QPointF, 68>& deviation)
{
    // Each eye's six points from its outer corner round; the third on is its other corner.
    for (const size_t eye : {size_t(36), size_t(42)}) {
        const QPointF corners = (deviation[eye] + deviation[eye + 3]) / 2;
        for (const size_t lid : {eye + 1, eye + 2, eye + 4, eye + 5}) {
            deviation[lid] = corners;
        }
    }
}

// A parent's head turned or tilted moves the nose and the mouth, down the middle of the face, to one side
// and twists them, more than any face's own unevenness does; by the gain the child's nose would bend and
// its mouth slant. Their difference keeps only what its two halves share, mirrored onto each other. The
// eyes, brows and jaw keep the couple's own.
void withAnEvenNoseAndMouth(std::array<QPointF, 68>& deviation)
{
    const std::array<QPointF, 68> own = deviation;
    for (size_t index = 0; index < own.size(); ++index) {
        if ((index >= 27 && index <= 35) || index >= 48) {
            const QPointF mirrored = own[size_t(FacePrototype::mirroredPoint[index])];
            deviation[index] = (own[index] + QPointF(-mirrored.x(), mirrored.y())) / 2;
        }
    }
}

std::array<QPointF, 68> difference(const FaceShape& a, const FaceShape& b)
{
    std::array<QPointF, 68> result;
    for (size_t index = 0; index < result.size(); ++index) {
        result[index] = a[index] - b[index];
    }
    return result;
}

// How far along the adults' sex axis (men's minus women's) the child's face is taken instead of the couple's
// own part along it, which the request does not say: small boys and girls differ in little else than what
// the adults' prototypes differ in. A mean of small children reads its sex unclearly, the girls' the least, so
// each is taken well along the axis in shape, the girls further. In texture the girls go a shorter way: the
// women's prototype's colouring, taken far, paints a veil of an adult's make-up and makes the girl older.
struct TowardTheVariant {
    double shape;
    float texture;
};

TowardTheVariant towardTheVariant(Group children)
{
    return children == Group::girls ? TowardTheVariant{-1.8, -0.9f} : TowardTheVariant{0.7, 0.7f};
}

// The shape difference without its part along `axis`.
void withoutAxis(std::array<QPointF, 68>& deviation, const std::array<QPointF, 68>& axis)
{
    double along = 0, length = 0;
    for (size_t index = 0; index < axis.size(); ++index) {
        along += QPointF::dotProduct(deviation[index], axis[index]);
        length += QPointF::dotProduct(axis[index], axis[index]);
    }
    for (size_t index = 0; index < axis.size(); ++index) {
        deviation[index] -= along / std::max(1e-9, length) * axis[index];
    }
}

// A couple's long chin or beard, or eyes the couple's difference sets closer, makes the child's lower face
// at most as long, for the eyes' distance, as small children's mean: past it, the face below the eyes is
// shortened to it, as a child's is. Its own landmarks found again on the picture lie a little either way.
void keepAChildsLowerFace(FaceShape& shape, const FaceShape& children)
{
    const FittedFace face{QImage(), shape, true};
    const double longest = FittedFace{QImage(), children, true}.lowerFaceRatio();
    const double ratio = face.lowerFaceRatio();
    if (ratio <= longest) {
        return;
    }
    const double eyeLine = (face.leftEyeCentre().y() + face.rightEyeCentre().y()) / 2;
    for (QPointF& point : shape) {
        if (point.y() > eyeLine) {
            point.setY(eyeLine + (point.y() - eyeLine) * longest / ratio);
        }
    }
}

// The nose, moved further for its parents than the lips are, may come down onto the upper lip (a parent
// photographed looking down has a long nose and a short lip): the folded skin between would show the
// nostrils' shadow as a moustache. The lip stays at least most of the prototype's own way below the nose.
void keepTheUpperLip(FaceShape& shape, const FaceShape& children)
{
    constexpr double shortest = 0.55;
    const double own = children[51].y() - children[33].y();
    const double gap = shape[51].y() - shape[33].y();
    if (gap >= shortest * own) {
        return;
    }
    for (size_t index = 30; index <= 35; ++index) {
        shape[index].ry() -= shortest * own - gap;
    }
}

// A child has no moustache, beard or stubble: below the nose the couple's face may be only a little darker
// than the adults' (a shade, the lips' own colour), not by a beard's shadow.
void withoutBeard(Planes& deviation, const FaceShape& shape)
{
    constexpr float darkest = -0.05f;
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    const double start = shape[33].y() - 0.1 * unit, full = shape[33].y() + 0.1 * unit;
    for (int y = 0; y < deviation.height; ++y) {
        const float below = float(std::clamp((y - start) / (full - start), 0.0, 1.0));
        if (below <= 0) {
            continue;
        }
        for (int x = 0; x < deviation.width; ++x) {
            const size_t index = size_t(y) * size_t(deviation.width) + size_t(x);
            const float darker = (deviation.red[index] + deviation.green[index] + deviation.blue[index]) / 3;
            if (darker >= darkest) {
                continue;
            }
            const float kept = 1 - below * (1 - darkest / darker);
            deviation.red[index] *= kept;
            deviation.green[index] *= kept;
            deviation.blue[index] *= kept;
        }
    }
}

// The inner face along the jaw line and over the brows to the forehead: what of a parent's photograph is the
// face itself, and no hair, hat or backdrop.
Plane innerFace(const FaceShape& shape)
{
    const FittedFace face{QImage(), shape, true};
    const double unit = face.eyeDistance();
    QPainterPath outline;
    outline.addPolygon(FacePrototype::faceOutline(shape, 0.3 * unit));
    outline.closeSubpath();
    // In from the jaw line, where a parent's photograph shows the backdrop or a collar past a turned cheek.
    const QPointF centre = outline.boundingRect().center();
    const QTransform inward =
        QTransform::fromTranslate(centre.x(), centre.y()).scale(0.9, 0.95).translate(-centre.x(), -centre.y());
    return PortraitFilters::pathMask(inward.map(outline), QSize(FacePrototype::side, FacePrototype::side),
                                     int(0.3 * unit));
}

// The eyes, brows, nose and lips of `shape`, each an ellipse round its points fading into the skin.
Plane features(const FaceShape& shape)
{
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    Plane mask(size_t(FacePrototype::side) * FacePrototype::side, 0.f);
    for (const auto& [first, last, grow] :
         {std::tuple{36, 41, 1.2}, std::tuple{42, 47, 1.2}, std::tuple{17, 21, 1.3}, std::tuple{22, 26, 1.3},
          std::tuple{27, 35, 1.1}, std::tuple{48, 59, 1.25}}) {
        QRectF bounds(shape[size_t(first)], QSizeF());
        for (int index = first; index <= last; ++index) {
            bounds = bounds.united(QRectF(shape[size_t(index)], QSizeF(0.01, 0.01)));
        }
        const Plane feature = PortraitFilters::ellipseMask(
            FacePrototype::side, FacePrototype::side, bounds.center(), std::max(grow * bounds.width() / 2, 0.15 * unit),
            std::max(grow * bounds.height() / 2, 0.15 * unit), 0.15 * unit);
        std::ranges::transform(mask, feature, mask.begin(), [](float a, float b) { return std::max(a, b); });
    }
    return mask;
}

// The inner face without its features: the skin whose colour is the face's own.
Plane plainSkin(Plane innerFace, const Plane& features)
{
    std::ranges::transform(innerFace, features, innerFace.begin(),
                           [](float inside, float feature) { return inside * (1 - feature); });
    return innerFace;
}

Plane plainSkin(const FaceShape& shape)
{
    return plainSkin(innerFace(shape), features(shape));
}

// A parent's face where the photograph reaches, and the adults' own face past its edge (a face at the edge of
// its picture), fading from one to the other: what the photograph does not show differs in nothing.
Planes withinPhotograph(Planes face, const Prototype& adults)
{
    const Plane reach = PortraitFilters::boxFilter(PortraitFilters::boxFilter(face.alpha, face.width, face.height, 6),
                                                   face.width, face.height, 6);
    Plane* planes[3] = {&face.red, &face.green, &face.blue};
    const Plane* own[3] = {&adults.texture.red, &adults.texture.green, &adults.texture.blue};
    for (size_t index = 0; index < face.size(); ++index) {
        const float k = std::clamp(2 * reach[index] - 1, 0.f, 1.f) * face.alpha[index];
        for (int channel = 0; channel < 3; ++channel) {
            (*planes[channel])[index] = k * (*planes[channel])[index] + (1 - k) * (*own[channel])[index];
        }
    }
    return face;
}

// The brightness that only the brightest hundredth of the face passes: its eyes' whites, teeth and
// highlights.
float brightestOf(const Planes& face, const Plane& within)
{
    std::vector<float> values;
    for (size_t index = 0; index < face.size(); ++index) {
        if (within[index] > 0.5f) {
            values.push_back(brightnessOf(face.red[index], face.green[index], face.blue[index]));
        }
    }
    if (values.empty()) {
        return 1;
    }
    const auto brightest = values.begin() + std::ptrdiff_t(values.size() * 99 / 100);
    std::ranges::nth_element(values, brightest);
    return *brightest;
}

// A parent's face brightened where a photograph's dim light or shade darkens it, so that the light is not
// taken for the parent's skin. Skin darker by its own colour is also deeper in colour, while a fair face in
// shade keeps its pale colour at a low brightness: a face darker than a fair one is believed only as far as
// its skin is saturated like a dark one's. Dark skin can be as pale in colour as a fair face in shade, but
// the face's whites and highlights stand far above it, where in a fair face, lit or in shade, they are
// little brighter than its skin: that too tells dark skin.
Planes plainlyLit(Planes face, const Plane& skin, const Plane& inner)
{
    constexpr double fairSaturation = 0.4, darkSaturation = 0.46;
    constexpr double fairContrast = 1.45, darkContrast = 1.75;
    constexpr double fairBrightness = 0.7;
    constexpr float mostBrightening = 1.8f;
    const auto [red, green, blue] = meanColour(face, skin);
    const double high = std::max({red, green, blue}), low = std::min({red, green, blue});
    if (high <= 0) {
        return face;
    }
    const double saturation = (high - low) / high;
    const double contrast = brightestOf(face, inner) / high;
    const double darkSkin =
        std::max(std::clamp((saturation - fairSaturation) / (darkSaturation - fairSaturation), 0.0, 1.0),
                 std::clamp((contrast - fairContrast) / (darkContrast - fairContrast), 0.0, 1.0));
    const double believable = (1 - darkSkin) * fairBrightness;
    const float gain = std::clamp(float(believable / high), 1.f, mostBrightening);
    for (Plane* plane : {&face.red, &face.green, &face.blue}) {
        std::ranges::transform(*plane, plane->begin(), [&](float value) { return std::min(1.f, value * gain); });
    }
    return face;
}

// A black-and-white photograph or a print tells the light and shade of its parent's face and nothing of its
// skin, neither its colour nor how light it is: the face is given `skinColour`, with its own shading around
// it. Shading only: a pixel's colour is not taken from anyone's face at the same place, or another parent's
// lips would redden a beard.
Planes colouredAs(Planes face, const Plane& skin, std::array<float, 3> skinColour)
{
    const Plane brightness = brightnessOf(face);
    const auto [red, green, blue] = meanColour(face, skin);
    const float mean = std::max(brightnessOf(red, green, blue), 1e-3f);
    Plane* planes[3] = {&face.red, &face.green, &face.blue};
    for (size_t index = 0; index < face.size(); ++index) {
        // A print's white paper and black lines are no brighter or darker than skin is in light and shade.
        const float shading = std::clamp(brightness[index] / mean, 0.5f, 1.4f);
        for (int channel = 0; channel < 3; ++channel) {
            (*planes[channel])[index] = std::min(1.f, skinColour[size_t(channel)] * shading);
        }
    }
    return face;
}

// The mask of a closed outline through `shape`'s points `first` to `last`, softened by `feather` pixels.
Plane outlineMask(const FaceShape& shape, int first, int last, QSizeF grow, int feather)
{
    QPolygonF outline;
    for (int index = first; index <= last; ++index) {
        outline << shape[size_t(index)];
    }
    const QPointF centre = outline.boundingRect().center();
    QPainterPath path;
    path.addPolygon(QTransform::fromTranslate(centre.x(), centre.y())
                        .scale(grow.width(), grow.height())
                        .translate(-centre.x(), -centre.y())
                        .map(outline));
    path.closeSubpath();
    return PortraitFilters::pathMask(path, QSize(FacePrototype::side, FacePrototype::side), feather);
}

// The child keeps the prototype's own closed mouth and, two thirds of the way, its eyes, a small child's soft eyes
// and lips: a parent's eyes differ from the adults' much by their light, glasses and age, but their colour
// and the shade of their sockets are also what tells one face from another; a parent's mouth differs mostly
// by a smile's teeth. Of the mouth only the lips' colour passes, the couple's lips less the adults' where no
// teeth show.
void withTheChildsEyesAndMouth(Planes& deviation, const FaceShape& shape)
{
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    const int feather = std::max(2, int(0.2 * unit));
    Plane eyes = outlineMask(shape, 36, 41, QSizeF(1.4, 2.4), feather);
    std::ranges::transform(eyes, outlineMask(shape, 42, 47, QSizeF(1.4, 2.4), feather), eyes.begin(),
                           [](float a, float b) { return std::max(a, b); });
    // A smile's teeth reach above and below the lips once the grin is bent onto a closed mouth.
    const Plane mouth = outlineMask(shape, 48, 59, QSizeF(1.2, 1.9), feather);
    Plane lips = outlineMask(shape, 48, 59, QSizeF(1, 1), 1);
    std::ranges::transform(lips, outlineMask(shape, 60, 67, QSizeF(1, 1), 1), lips.begin(),
                           [](float outer, float teeth) { return std::max(0.f, outer - teeth); });
    const std::array<float, 3> lipColour = meanColour(deviation, lips);
    const Plane onTheLips = outlineMask(shape, 48, 59, QSizeF(1, 1), feather / 2);
    // Round the eyes the couple's broad shading stays whole, so the skin round them joins the rest of the
    // face, and a third of its finer bands: more of them ages the child.
    constexpr std::array<float, 6> roundTheEyes{0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 1.f};
    Plane* planes[3] = {&deviation.red, &deviation.green, &deviation.blue};
    for (size_t channel = 0; channel < 3; ++channel) {
        Plane& plane = *planes[channel];
        const Plane eyesOwn = TexturePyramid::withBandGains(plane, deviation.width, deviation.height, roundTheEyes);
        for (size_t index = 0; index < plane.size(); ++index) {
            const float onEyes = eyes[index] * (1 - mouth[index]);
            plane[index] = (1 - onEyes - mouth[index]) * plane[index] + onEyes * eyesOwn[index] +
                           onTheLips[index] * lipColour[channel];
        }
    }
}

// Finest first; past them lies the face's broad shading, which the detail limit leaves alone.
constexpr int detailBands = 4;
// How much stronger than the adults' mean face a parent's detail may be at a place, in the band's amplitude.
constexpr float detailMargin = 1.25f;

// The local energy of each band of detail of a brightness plane, over a few of the band's own pixels.
std::vector<TexturePyramid::Level> detailEnergy(const Plane& brightness)
{
    std::vector<TexturePyramid::Level> levels =
        TexturePyramid::decompose(brightness, FacePrototype::side, FacePrototype::side, detailBands);
    levels.pop_back();
    for (TexturePyramid::Level& level : levels) {
        std::ranges::transform(level.values, level.values.begin(), [](float value) { return value * value; });
        level.values = PortraitFilters::boxFilter(level.values, level.width, level.height, 2);
    }
    return levels;
}

// A parent's face with no more detail, band by band and place by place, than the adults' mean face shows
// there. The mean face keeps the eyes, brows, nose and lips every face has, and the plain skin between them:
// a parent's own features pass, while wrinkles, stubble, a beard's strands, glasses' rims and a print's
// hatching, stronger than any mean face is where they lie, are taken down to it. A child inherits its
// parents' features and colouring, not their age or their photograph's.
Planes withAdultsDetail(Planes face)
{
    // Kept for the program's life and never destroyed: planes hand their memory back to a store of their
    // thread's, which is gone by the time the program's statics are destroyed.
    static const auto& adults = *new std::vector<TexturePyramid::Level>(
        detailEnergy(brightnessOf(FacePrototype::bundled(Group::adults).texture)));
    const std::vector<TexturePyramid::Level> own = detailEnergy(brightnessOf(face));
    std::vector<Plane> gains;
    for (size_t band = 0; band < own.size(); ++band) {
        Plane gain(own[band].values.size());
        for (size_t index = 0; index < gain.size(); ++index) {
            gain[index] =
                std::min(1.f, detailMargin * std::sqrt(adults[band].values[index] / (own[band].values[index] + 1e-7f)));
        }
        gains.push_back(std::move(gain));
    }
    for (Plane* plane : {&face.red, &face.green, &face.blue}) {
        std::vector<TexturePyramid::Level> levels =
            TexturePyramid::decompose(*plane, face.width, face.height, detailBands);
        for (size_t band = 0; band < gains.size(); ++band) {
            std::ranges::transform(levels[band].values, gains[band], levels[band].values.begin(), std::multiplies<>());
        }
        *plane = TexturePyramid::recompose(levels);
    }
    return face;
}

// The two parents' faces averaged.
Planes coupleTexture(const Planes& first, const Planes& second)
{
    Planes mean = first;
    for (size_t index = 0; index < mean.size(); ++index) {
        mean.red[index] = (first.red[index] + second.red[index]) / 2;
        mean.green[index] = (first.green[index] + second.green[index]) / 2;
        mean.blue[index] = (first.blue[index] + second.blue[index]) / 2;
        mean.alpha[index] = 1;
    }
    return mean;
}

// The adult prototypes' sex axis in texture, in the adult prototype's shape: men's minus women's.
const Planes& sexAxisTexture()
{
    // Never destroyed, as the adults' detail above.
    static const Planes& axis = *new Planes([] {
        const Prototype& adults = FacePrototype::bundled(Group::adults);
        const Prototype& men = FacePrototype::bundled(Group::men);
        const Prototype& women = FacePrototype::bundled(Group::women);
        Planes male = Planes::from(FacePrototype::warpedWithin(men.picture, men.shape, adults.shape));
        const Planes female = Planes::from(FacePrototype::warpedWithin(women.picture, women.shape, adults.shape));
        for (size_t index = 0; index < male.size(); ++index) {
            male.red[index] -= female.red[index];
            male.green[index] -= female.green[index];
            male.blue[index] -= female.blue[index];
        }
        return male;
    }());
    return axis;
}

// A signed difference as a picture, so the warp can bend it: 0 is mid-grey.
QImage encoded(const Planes& difference)
{
    Planes shifted = difference;
    for (Plane* plane : {&shifted.red, &shifted.green, &shifted.blue}) {
        std::ranges::transform(*plane, plane->begin(), [](float value) { return 0.5f + value; });
    }
    std::ranges::fill(shifted.alpha, 1.f);
    return shifted.toImage();
}

} // namespace

namespace AgeTransform {

ChildFace childOf(const FittedFace& first, const FittedFace& second, Group children)
{
    const Prototype& adults = FacePrototype::bundled(Group::adults);
    const Prototype& child = FacePrototype::bundled(children);

    // Shape: the couple's mean shape's difference from the adults', without the sex axis, added to the child's.
    const FaceShape firstShape = FacePrototype::inFrame(first), secondShape = FacePrototype::inFrame(second);
    FaceShape couple;
    for (size_t index = 0; index < couple.size(); ++index) {
        couple[index] = (firstShape[index] + secondShape[index]) / 2;
    }
    std::array<QPointF, 68> deviation = difference(couple, adults.shape);
    withAnEvenNoseAndMouth(deviation);
    const std::array<QPointF, 68> sexAxis =
        difference(FacePrototype::bundled(Group::men).shape, FacePrototype::bundled(Group::women).shape);
    withoutAxis(deviation, sexAxis);
    const TowardTheVariant sexWay = towardTheVariant(children);
    for (size_t index = 0; index < deviation.size(); ++index) {
        deviation[index] += sexWay.shape * sexAxis[index];
    }
    const double unit = FittedFace{QImage(), adults.shape, true}.eyeDistance();
    withClosedMouth(deviation);
    withOpenEyes(deviation);
    ChildFace result{};
    const double gainScale = gainScaleFor(deviation, unit);
    for (size_t index = 0; index < result.shape.size(); ++index) {
        QPointF moved = gainScale * shapeGainAt(index) * deviation[index];
        const double length = std::hypot(moved.x(), moved.y());
        const double largest = largestMoveAt(index) * unit;
        if (length > largest) {
            moved *= largest / length;
        }
        const double browShift = largestBrowShiftAt(index) * unit;
        moved.setY(std::clamp(moved.y(), -browShift, browShift));
        result.shape[index] = child.shape[index] + youngerByShape * (child.shape[index] - adults.shape[index]) + moved;
    }

    keepTheUpperLip(result.shape, child.shape);
    keepAChildsLowerFace(result.shape, child.shape);

    // Texture: the couple's faces in the adults' shape, less the adults' own, within the inner face.
    const Plane face = innerFace(adults.shape);
    const Plane featureMask = features(adults.shape);
    const Plane skin = plainSkin(face, featureMask);
    const bool firstGrey = ParentColours::photographedInGrey(first);
    const bool secondGrey = ParentColours::photographedInGrey(second);
    const auto inAdultsShape = [&](const FittedFace& parent, bool grey) {
        const Planes warped = Planes::from(FacePrototype::warpedTo(parent, adults.shape));
        return grey ? warped : plainlyLit(warped, skin, face);
    };
    Planes firstFace = inAdultsShape(first, firstGrey), secondFace = inAdultsShape(second, secondGrey);
    // On the plainly lit faces; a grey photograph's parent gives none.
    std::vector<std::array<float, 3>> irises;
    for (const auto& [parent, grey, parentFace] :
         {std::tuple{&first, firstGrey, &firstFace}, std::tuple{&second, secondGrey, &secondFace}}) {
        if (const auto iris = IrisColour::againstSkin(*parent, grey, *parentFace, adults.shape, skin)) {
            irises.push_back(*iris);
        }
    }
    // With neither parent's colour known, the child keeps its prototype's: the adults' skin adds nothing to it.
    const std::array<float, 3> adultsSkin = meanColour(adults.texture, skin);
    if (firstGrey) {
        firstFace = colouredAs(std::move(firstFace), skin, secondGrey ? adultsSkin : meanColour(secondFace, skin));
    }
    if (secondGrey) {
        secondFace = colouredAs(std::move(secondFace), skin, firstGrey ? adultsSkin : meanColour(firstFace, skin));
    }
    Planes textureDeviation = coupleTexture(withAdultsDetail(withinPhotograph(std::move(firstFace), adults)),
                                            withAdultsDetail(withinPhotograph(std::move(secondFace), adults)));
    // The child's skin is the couple's own colour, not the children's prototype's moved by how the couple
    // differs from the adults: the children photographed are darker on the whole than the adults, and that
    // way a fair couple's child came out brown. Both measured on the plain skin, away from the features.
    // Only as much of the prototype's own colour stays as sets small boys and girls apart, girls a little
    // the lighter, as they are.
    const std::array<float, 3> coupleSkin = meanColour(textureDeviation, skin);
    static const std::array<float, 3> childrenSkin = [] {
        std::array<float, 3> mean{};
        for (const Group group : {Group::boys, Group::girls}) {
            const Prototype& prototype = FacePrototype::bundled(group);
            const std::array<float, 3> own = meanColour(prototype.texture, plainSkin(prototype.shape));
            for (size_t channel = 0; channel < 3; ++channel) {
                mean[channel] += own[channel] / 2;
            }
        }
        return mean;
    }();
    Plane weight(face.size());
    for (size_t index = 0; index < face.size(); ++index) {
        weight[index] = face[index] * textureDeviation.alpha[index];
    }
    Plane* deviations[3] = {&textureDeviation.red, &textureDeviation.green, &textureDeviation.blue};
    const Plane* adultPlanes[3] = {&adults.texture.red, &adults.texture.green, &adults.texture.blue};
    double total = 0;
    for (const float value : weight) {
        total += value;
    }
    for (int channel = 0; channel < 3; ++channel) {
        Plane& plane = *deviations[channel];
        double sum = 0;
        for (size_t index = 0; index < plane.size(); ++index) {
            plane[index] -= (*adultPlanes[channel])[index];
            sum += weight[index] * plane[index];
        }
        result.skinShift[channel] =
            firstGrey && secondGrey ? 0.f : coupleSkin[size_t(channel)] - childrenSkin[size_t(channel)];
        // The rest, where the couple's face differs from the adults' from place to place, within the face.
        const float meanDeviation = total > 0 ? float(sum / total) : 0.f;
        for (size_t index = 0; index < plane.size(); ++index) {
            plane[index] = weight[index] * (plane[index] - meanDeviation);
        }
    }
    const Planes& axis = sexAxisTexture();
    const Plane* axisPlanes[3] = {&axis.red, &axis.green, &axis.blue};
    double along = 0, axisLength = 0;
    for (int channel = 0; channel < 3; ++channel) {
        for (size_t index = 0; index < weight.size(); ++index) {
            const float a = weight[index] * (*axisPlanes[channel])[index];
            along += (*deviations[channel])[index] * a;
            axisLength += a * a;
        }
    }
    const float sexPart = float(along / std::max(1e-9, axisLength));
    for (int channel = 0; channel < 3; ++channel) {
        Plane& plane = *deviations[channel];
        for (size_t index = 0; index < plane.size(); ++index) {
            plane[index] += (sexWay.texture - sexPart) * weight[index] * (*axisPlanes[channel])[index];
        }
        const Plane onFeatures =
            TexturePyramid::withBandGains(plane, FacePrototype::side, FacePrototype::side, featureBandGains);
        const Plane onSkin =
            TexturePyramid::withBandGains(plane, FacePrototype::side, FacePrototype::side, skinBandGains);
        for (size_t index = 0; index < plane.size(); ++index) {
            plane[index] = featureMask[index] * onFeatures[index] + (1 - featureMask[index]) * onSkin[index];
        }
    }

    withoutBeard(textureDeviation, adults.shape);
    withTheChildsEyesAndMouth(textureDeviation, adults.shape);

    // Both bent to the child's new shape and added.
    const Planes bentDeviation =
        Planes::from(FacePrototype::warpedWithin(encoded(textureDeviation), adults.shape, result.shape));
    result.picture = Planes::from(FacePrototype::warpedWithin(child.picture, child.shape, result.shape));
    Plane* outputs[3] = {&result.picture.red, &result.picture.green, &result.picture.blue};
    const Plane* bent[3] = {&bentDeviation.red, &bentDeviation.green, &bentDeviation.blue};
    for (int channel = 0; channel < 3; ++channel) {
        for (size_t index = 0; index < result.picture.size(); ++index) {
            const float added = bentDeviation.alpha[index] > 0 ? (*bent[channel])[index] - 0.5f : 0.f;
            (*outputs[channel])[index] += added;
        }
    }
    IrisColour::giveTheChild(result.picture, result.shape, irises, meanColour(result.picture, plainSkin(result.shape)),
                             adultsSkin, result.skinShift);
    return result;
}

} // namespace AgeTransform
