#include "Platform/LocalBackend/Functions/BabyBlend.h"

#include "Platform/LocalBackend/Functions/FaceWarp.h"
#include "Platform/LocalBackend/Functions/PortraitFilters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using PortraitFilters::Plane;
using PortraitFilters::Planes;

// The parents' heads are laid with their eyes this far apart, level, around this point of the baby's
// square; the child's proportions then move the eyes from there.
constexpr double parentEyeDistance = 96;
constexpr QPointF parentEyesAt(256, 246);

// How many pixels a feature's mask fades over at its edge, unless it says otherwise.
constexpr int featureFeather = 6;

constexpr int foreheadFirst = 68;
constexpr int crownFirst = 75;
constexpr int ringFirst = 80;

// How the face becomes a child's: one set of measures per look, in eye distances.
struct ChildLook {
    // Each eye about its centre, then its height again: a child's eyes are larger and rounder. Much wider
    // than this, the landmarks take the iris alone for the eye and the face no longer reads as one.
    double eyeScale;
    double eyeOpening;
    double eyeSpread;    // the distance between the eyes
    double jawRoundness; // how far the jaw line moves onto a full, round curve (0 to 1)
    double jawFullness;  // the curve's exponent: 2 is an ellipse, more is fuller at the cheeks
    double browLift;     // the brows' middle raised, giving them their arch
    double noseScale;
    double mouthWidth;
    double mouthHeight;
    float browFade;       // how far the parents' brows are taken toward the skin (0 to 1), or darkened (below 0)
    float eyeClarity;     // how much the eyes' own contrast is raised: clear eyes read young, a girl's lashes darker
    QColor cheekColour;   // a soft warmth on the cheeks
    float skinLightening; // a child's skin is lighter than its parents', a girl's the most
    QColor skinTint;      // laid over the whole face: a small girl's skin reads a little rosier
    QColor clothes;
    QColor backdropTop, backdropBottom;
};

ChildLook lookOf(BabyBlend::Tint tint)
{
    if (tint == BabyBlend::Tint::girl) {
        return {.eyeScale = 1.36,
                .eyeOpening = 1.2,
                .eyeSpread = 1.06,
                .jawRoundness = 0.9,
                .jawFullness = 2.8,
                .browLift = 0.1,
                .noseScale = 0.7,
                .mouthWidth = 0.72,
                .mouthHeight = 0.95,
                .browFade = 0.5f,
                .eyeClarity = 1.5f,
                .cheekColour = QColor(235, 120, 120, 85),
                .skinLightening = 1.06f,
                .skinTint = QColor(255, 160, 165, 38),
                .clothes = QColor(238, 128, 160),
                .backdropTop = QColor(255, 226, 236),
                .backdropBottom = QColor(250, 200, 220)};
    }
    return {.eyeScale = 1.44,
            .eyeOpening = 1.2,
            .eyeSpread = 1.08,
            .jawRoundness = 0.55,
            .jawFullness = 2.3,
            .browLift = -0.04,
            .noseScale = 0.84,
            .mouthWidth = 0.8,
            .mouthHeight = 0.72,
            .browFade = -0.9f,
            .eyeClarity = 0.0f,
            .cheekColour = QColor(226, 130, 110, 0),
            .skinLightening = 0.98f,
            .skinTint = QColor(255, 214, 170, 0),
            .clothes = QColor(96, 140, 206),
            .backdropTop = QColor(224, 238, 255),
            .backdropBottom = QColor(190, 214, 246)};
}

// The ratio of the finished face: a child's, and well below the parents' whenever they are adults. The
// landmarks found again on the finished picture scatter by a few hundredths around the shape it was drawn
// to, so the aim leaves room on both sides of a child's range.
double childLowerFaceRatio(double smallerParentRatio)
{
    return std::clamp(std::min(1.36, 0.85 * smallerParentRatio), 1.34, 1.58);
}

// The mean adult face of 54 frontal faces in group photographs, mirrored so both halves are alike: the 68
// points in eye distances from the middle of the eyes, y downward. What makes a couple's face theirs is how
// far it lies from this one.
constexpr QPointF meanAdultFace[68] = {
    {-1.132, 0.047},  {-1.113, 0.351},  {-1.080, 0.651},  {-1.040, 0.955},  {-0.945, 1.243}, {-0.779, 1.496},
    {-0.561, 1.709},  {-0.304, 1.873},  {0.000, 1.920},   {0.304, 1.873},   {0.561, 1.709},  {0.779, 1.496},
    {0.945, 1.243},   {1.040, 0.955},   {1.080, 0.651},   {1.113, 0.351},   {1.132, 0.047},  {-0.920, -0.124},
    {-0.790, -0.265}, {-0.592, -0.323}, {-0.384, -0.311}, {-0.184, -0.248}, {0.184, -0.248}, {0.384, -0.311},
    {0.592, -0.323},  {0.790, -0.265},  {0.920, -0.124},  {0.000, -0.043},  {0.000, 0.150},  {0.000, 0.344},
    {0.000, 0.548},   {-0.233, 0.669},  {-0.123, 0.707},  {0.000, 0.746},   {0.123, 0.707},  {0.233, 0.669},
    {-0.682, 0.011},  {-0.567, -0.056}, {-0.433, -0.056}, {-0.310, 0.019},  {-0.439, 0.039}, {-0.570, 0.042},
    {0.310, 0.019},   {0.433, -0.056},  {0.567, -0.056},  {0.682, 0.011},   {0.570, 0.042},  {0.439, 0.039},
    {-0.472, 1.044},  {-0.301, 0.989},  {-0.129, 0.965},  {0.000, 0.992},   {0.129, 0.965},  {0.301, 0.989},
    {0.472, 1.044},   {0.309, 1.219},   {0.138, 1.291},   {0.000, 1.305},   {-0.138, 1.291}, {-0.309, 1.219},
    {-0.405, 1.058},  {-0.131, 1.043},  {0.000, 1.058},   {0.131, 1.043},   {0.405, 1.058},  {0.134, 1.158},
    {0.000, 1.174},   {-0.134, 1.158},
};

// How much further from the mean face a couple's features are set than their own mean shape lies: a blend of
// two faces is nearer the mean than either of them, and would make every couple's child alike.
double weightAwayFromTheMean(int point)
{
    constexpr int browsFirst = 17, eyesFirst = 36, mouthFirst = 48;
    // The eyes keep their own: the child's eyes are enlarged after, and larger still the landmarks would
    // take a drawn face's iris for its eye. The jaw line is moved less, as the child's is rounded after, and
    // the mouth less, as its shape is mostly the parents' smiles.
    return point < browsFirst ? 0.4 : point < eyesFirst ? 1.0 : point < mouthFirst ? 0.0 : 0.3;
}

// The couple's mean shape (eyes level, `parentEyeDistance` apart around `parentEyesAt`) moved further from
// the mean face, each point by at most 0.06 eye distances, so a drawn face's tiny nose or pointed
// chin does not grow past what the landmarks read as a face.
void awayFromTheMeanFace(std::vector<QPointF>& shape, QPointF eyesAt, double eyeDistance)
{
    for (size_t index = 0; index < std::size(meanAdultFace); ++index) {
        const QPointF away =
            weightAwayFromTheMean(int(index)) * (shape[index] - (eyesAt + meanAdultFace[index] * eyeDistance));
        const double length = std::hypot(away.x(), away.y());
        shape[index] += away * std::min(1.0, 0.06 * eyeDistance / std::max(length, 1e-9));
    }
}

// Coordinates of a face measured from the middle of its eyes, in eye distances, y downward.
struct FaceFrame {
    QPointF middle;
    double unit;

    QPointF local(QPointF point) const { return (point - middle) / unit; }
    QPointF global(QPointF point) const { return middle + point * unit; }
};

double piecewise(double value, const std::vector<std::pair<double, double>>& knots)
{
    if (value <= knots.front().first) {
        return value - knots.front().first + knots.front().second;
    }
    for (size_t index = 1; index < knots.size(); ++index) {
        const auto [x0, y0] = knots[index - 1];
        const auto [x1, y1] = knots[index];
        if (value <= x1) {
            return y0 + (value - x0) * (y1 - y0) / (x1 - x0);
        }
    }
    return value - knots.back().first + knots.back().second;
}

void scaleAbout(std::vector<QPointF>& shape, int first, int last, QPointF centre, double sx, double sy)
{
    for (int index = first; index <= last; ++index) {
        const QPointF offset = shape[size_t(index)] - centre;
        shape[size_t(index)] = centre + QPointF(offset.x() * sx, offset.y() * sy);
    }
}

QPointF meanOf(const std::vector<QPointF>& shape, int first, int last)
{
    QPointF sum;
    for (int index = first; index <= last; ++index) {
        sum += shape[size_t(index)];
    }
    return sum / (last - first + 1);
}

// Where a run of a shape's points lies in the baby's square: an ellipse round them, `grow` times their
// extent, fading over `feather` pixels.
Plane featureMask(const std::vector<QPointF>& shape, int first, int last, double grow, int feather = featureFeather)
{
    QPointF topLeft = shape[size_t(first)], bottomRight = topLeft;
    for (int index = first + 1; index <= last; ++index) {
        const QPointF point = shape[size_t(index)];
        topLeft = QPointF(std::min(topLeft.x(), point.x()), std::min(topLeft.y(), point.y()));
        bottomRight = QPointF(std::max(bottomRight.x(), point.x()), std::max(bottomRight.y(), point.y()));
    }
    const QRectF bounds(topLeft, bottomRight);
    return PortraitFilters::ellipseMask(BabyBlend::babySide, BabyBlend::babySide, bounds.center(),
                                        bounds.width() / 2 * grow + 2, bounds.height() / 2 * grow + 3, feather);
}

// The head points of the mean adult shape (eyes level, in the baby's square) moved to a child's face.
std::vector<QPointF> childShape(const std::vector<QPointF>& mean, double lowerFaceRatio, const ChildLook& look)
{
    const FaceFrame frame{(meanOf(mean, 36, 41) + meanOf(mean, 42, 47)) / 2,
                          (meanOf(mean, 42, 47) - meanOf(mean, 36, 41)).x()};
    std::vector<QPointF> shape;
    for (const QPointF& point : mean) {
        shape.push_back(frame.local(point));
    }

    // Vertically: the eye line comes down and the chin up until the lower face has the child's ratio; the
    // forehead grows into the room the eyes leave.
    const double chin = shape[8].y();
    const double excess = std::max(0.0, chin - lowerFaceRatio * look.eyeSpread);
    const double eyeDrop = 0.42 * excess;
    const double newChin = chin - (excess - eyeDrop);
    const std::vector<std::pair<double, double>> knots{
        {-2.6, -2.68}, {-0.45, -0.45 + 0.85 * eyeDrop}, {0, eyeDrop}, {chin, newChin}, {2.6, 2.6 - 0.3 * excess}};
    for (QPointF& point : shape) {
        point.setY(piecewise(point.y(), knots));
    }

    for (const auto& [first, last] : {std::pair{36, 41}, std::pair{42, 47}}) {
        const QPointF centre = meanOf(shape, first, last);
        const QPointF moved(centre.x() * look.eyeSpread, centre.y());
        for (int index = first; index <= last; ++index) {
            const QPointF offset = (shape[size_t(index)] - centre) * look.eyeScale;
            shape[size_t(index)] = moved + QPointF(offset.x(), offset.y() * look.eyeOpening);
        }
    }
    for (const auto& [first, last] : {std::pair{17, 21}, std::pair{22, 26}}) {
        const double outward = look.eyeSpread - 1.0;
        for (int index = first; index <= last; ++index) {
            QPointF& point = shape[size_t(index)];
            point.setX(point.x() * (1.0 + outward));
            // The arch: most at the brow's middle, nothing at its ends.
            const double along = double(index - first) / (last - first);
            point.setY(point.y() - 0.06 - look.browLift * std::sin(along * std::numbers::pi));
        }
    }
    scaleAbout(shape, 27, 35, shape[33], look.noseScale, look.noseScale);
    scaleAbout(shape, 48, 67, meanOf(shape, 48, 59), look.mouthWidth, look.mouthHeight);
    // The lips closed: each inner point of the upper lip meets the lower lip's, so the mesh squeezes a
    // smiling parent's teeth to nothing and the child's mouth is the parents' own lips.
    for (const auto& [upper, lower] : {std::pair{61, 67}, std::pair{62, 66}, std::pair{63, 65}}) {
        const QPointF meeting = (shape[size_t(upper)] + shape[size_t(lower)]) / 2;
        shape[size_t(upper)] = meeting - QPointF(0, 0.004);
        shape[size_t(lower)] = meeting + QPointF(0, 0.004);
    }
    // The corners of the mouth a little up: an adult's downturned corners read as old and stern.
    for (const int corner : {48, 54, 60, 64}) {
        shape[size_t(corner)].ry() -= 0.03;
    }

    // The jaw onto a full curve from one end of the jaw line through the chin to the other.
    const double top = (shape[0].y() + shape[16].y()) / 2;
    const double halfWidth = (shape[16].x() - shape[0].x()) / 2;
    const double depth = shape[8].y() - top;
    const double power = 2.0 / look.jawFullness;
    for (int index = 0; index <= 16; ++index) {
        const double angle = std::numbers::pi * index / 16;
        const double c = std::cos(angle), s = std::sin(angle);
        // The temples a little narrower than an adult's: the cheeks below carry the width.
        const QPointF curve(-halfWidth * (0.9 + 0.08 * s) * std::copysign(std::pow(std::abs(c), power), c),
                            top + depth * std::pow(std::abs(s), power));
        QPointF& point = shape[size_t(index)];
        point += (curve - point) * look.jawRoundness;
    }
    // A child's forehead and crown are wider and higher.
    for (int index = foreheadFirst; index < ringFirst; ++index) {
        QPointF& point = shape[size_t(index)];
        point = QPointF(point.x() * 1.06, point.y() - 0.05);
    }

    for (QPointF& point : shape) {
        point = frame.global(point);
    }
    return shape;
}

std::vector<QPointF> borderPoints(int side)
{
    std::vector<QPointF> points;
    constexpr int perEdge = 4;
    for (int step = 0; step < perEdge; ++step) {
        const double along = double(step) * side / perEdge;
        points.emplace_back(along, 0);
        points.emplace_back(side, along);
        points.emplace_back(side - along, side);
        points.emplace_back(0, side - along);
    }
    return points;
}

struct Warped {
    Planes planes;
    Plane coverage;
};

// The parent's head warped onto the child's shape.
Planes warpedHead(const FittedFace& parent, const QTransform& aligned, const std::vector<QPointF>& target,
                  const std::vector<FaceWarp::Triangle>& triangles)
{
    std::vector<QPointF> source = FaceFit::headPoints(parent.shape);
    const QTransform back = aligned.inverted();
    for (const QPointF& border : borderPoints(BabyBlend::babySide)) {
        source.push_back(back.map(border));
    }
    return Planes::from(
        FaceWarp::warp(parent.picture, source, target, triangles, QSize(BabyBlend::babySide, BabyBlend::babySide)));
}

// Where each parent is kept: by the other's share of fine detail, so a wrinkle, a frame or a brim only one
// of them has is taken from the other parent alone instead of showing through as a ghost, and an eye or a
// mouth comes from one parent rather than from two slightly offset ones; equal where both are alike.
Plane firstParentShare(const Planes& first, const Planes& second)
{
    const Plane a = PortraitFilters::detailEnergy(first);
    const Plane b = PortraitFilters::detailEnergy(second);
    constexpr float floor = 0.0015f;
    Plane share(a.size());
    for (size_t index = 0; index < share.size(); ++index) {
        const float quieterFirst = (b[index] + floor) * (b[index] + floor);
        const float quieterSecond = (a[index] + floor) * (a[index] + floor);
        share[index] = std::clamp(quieterFirst / (quieterFirst + quieterSecond), 0.02f, 0.98f);
    }
    return PortraitFilters::boxFilter(share, first.width, first.height, 6);
}

// A small child's eyes are open: where one parent's are half shut (a smile, a squint, a blink) and the other's
// are not, the child's eyes are the other parent's, instead of slits stretched to a child's size.
void takeTheOpenEyes(Plane& firstShare, const FittedFace& first, const FittedFace& second,
                     const std::vector<QPointF>& shape, double unit)
{
    // Open eyes measure about 0.3, a drawn face's more; a broad smile narrows them to about 0.25.
    constexpr double halfShut = 0.2, open = 0.28;
    // A picture without a face has its shape fitted to its centre, where the "eyes" are anything.
    if (!first.detected || !second.detected) {
        return;
    }
    const double firstOpenness = first.eyeOpenness(), secondOpenness = second.eyeOpenness();
    if (std::min(firstOpenness, secondOpenness) >= halfShut || std::max(firstOpenness, secondOpenness) < open) {
        return;
    }
    const float towardFirst = firstOpenness > secondOpenness ? 0.9f : 0.1f;
    for (const int firstPoint : {36, 42}) {
        const Plane around = featureMask(shape, firstPoint, firstPoint + 5, 1.5, int(0.15 * unit));
        for (size_t index = 0; index < firstShare.size(); ++index) {
            firstShare[index] += around[index] * (towardFirst - firstShare[index]);
        }
    }
}

// Glasses both parents wear show in both warped faces alike, so the share between them keeps the frames.
// Around the eyes, outside the features, the skin is taken toward the smooth skin next to it, and fine detail
// (a frame's edge) wholly; that also takes out a lens's glare.
void fillGlassesFrames(Planes& picture, const std::vector<QPointF>& shape, double unit, const Plane& features)
{
    const QPointF left = meanOf(shape, 36, 41), right = meanOf(shape, 42, 47);
    const QRect area = QRectF(QPointF(left.x() - 0.9 * unit, std::min(left.y(), right.y()) - 0.6 * unit),
                              QPointF(right.x() + 0.9 * unit, std::max(left.y(), right.y()) + 0.6 * unit))
                           .toAlignedRect()
                           .intersected(QRect(0, 0, picture.width, picture.height));
    if (area.isEmpty()) {
        return;
    }
    Planes part;
    part.width = area.width();
    part.height = area.height();
    Plane* planes[3] = {&picture.red, &picture.green, &picture.blue};
    Plane* parts[3] = {&part.red, &part.green, &part.blue};
    const auto indexOf = [&](int x, int y) {
        return size_t(area.y() + y) * size_t(picture.width) + size_t(area.x() + x);
    };
    for (int channel = 0; channel < 3; ++channel) {
        parts[channel]->resize(size_t(part.width) * size_t(part.height));
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) {
                (*parts[channel])[size_t(y) * size_t(part.width) + size_t(x)] = (*planes[channel])[indexOf(x, y)];
            }
        }
    }
    // How smooth each pixel's neighbourhood is: 1 on skin, toward 0 on a frame's edge.
    Plane smooth = PortraitFilters::detailEnergy(part);
    std::ranges::transform(smooth, smooth.begin(), [](float detail) {
        const float relative = detail / 0.0015f;
        return 1.f / (1.f + relative * relative);
    });
    const int radius = std::max(2, int(0.12 * unit));
    const Plane weightMean = PortraitFilters::boxFilter(smooth, part.width, part.height, radius);
    // Around each eye and over the bridge of the nose, where a frame sits.
    const auto zone = [&](int x, int y) {
        const QPointF at(area.x() + x + 0.5, area.y() + y + 0.5);
        float inside = 0;
        for (const auto& [centre, rx, ry] :
             {std::tuple{left, 0.75, 0.5}, std::tuple{right, 0.75, 0.5}, std::tuple{(left + right) / 2, 0.35, 0.25}}) {
            const double dx = (at.x() - centre.x()) / (rx * unit), dy = (at.y() - centre.y()) / (ry * unit);
            inside = std::max(inside, float(std::clamp(4.0 * (1.0 - std::sqrt(dx * dx + dy * dy)), 0.0, 1.0)));
        }
        return inside;
    };
    for (int channel = 0; channel < 3; ++channel) {
        Plane weighted(parts[channel]->size());
        for (size_t index = 0; index < weighted.size(); ++index) {
            weighted[index] = (*parts[channel])[index] * smooth[index];
        }
        const Plane fill = PortraitFilters::boxFilter(weighted, part.width, part.height, radius);
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) {
                const size_t local = size_t(y) * size_t(part.width) + size_t(x);
                const size_t index = indexOf(x, y);
                const float k = zone(x, y) * std::max(1 - smooth[local], 0.6f) * (1 - features[index]);
                if (k > 0 && weightMean[local] > 1e-3f) {
                    (*planes[channel])[index] += k * (fill[local] / weightMean[local] - (*planes[channel])[index]);
                }
            }
        }
    }
}

// The child's face along its jaw line and across its forehead.
QPainterPath faceOutline(const std::vector<QPointF>& shape)
{
    QPainterPath outline(shape[0]);
    for (int index = 1; index <= 16; ++index) {
        outline.lineTo(shape[size_t(index)]);
    }
    for (int index = foreheadFirst; index < crownFirst; ++index) {
        outline.lineTo(shape[size_t(index)]);
    }
    outline.closeSubpath();
    return outline;
}

// Brightness as the filters measure it.
float brightnessOf(float red, float green, float blue)
{
    return 0.3f * red + 0.59f * green + 0.11f * blue;
}

// How far apart two colours are, 0 (the same) to 1 (black and white): the mean of the channels' differences.
double colourDifference(QRgb a, QRgb b)
{
    return (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))) /
           (3 * 255.0);
}

// A child has no moustache, beard or stubble: around the mouth, skin far darker or lighter than the face's (a
// dark or a white moustache, a beard's shadow, a smile's teeth) is taken to the face's skin colour; the mouth
// is drawn closed over it afterwards.
void clearBeard(Planes& picture, const std::vector<QPointF>& shape, double unit,
                const PortraitFilters::ColourStatistics& skin)
{
    const int side = picture.width;
    const QPointF mouth = meanOf(shape, 48, 59);
    const QPointF noseBase = shape[33];
    const double mouthHalfWidth = (shape[54].x() - shape[48].x()) / 2;
    Plane zone =
        PortraitFilters::ellipseMask(side, side, (noseBase + shape[51]) / 2, mouthHalfWidth * 1.35 + 0.1 * unit,
                                     (shape[51].y() - noseBase.y()) / 2 + 0.06 * unit, 0.12 * unit);
    const Plane chin =
        PortraitFilters::ellipseMask(side, side, QPointF(mouth.x(), (shape[57].y() + shape[8].y()) / 2), 0.62 * unit,
                                     (shape[8].y() - shape[57].y()) / 2 + 0.1 * unit, 0.15 * unit);
    const Plane aroundMouth =
        PortraitFilters::ellipseMask(side, side, mouth + QPointF(0, 0.12 * unit), 0.9 * unit, 0.55 * unit, 0.2 * unit);
    const float skinBrightness = brightnessOf(skin.mean[0], skin.mean[1], skin.mean[2]);
    Plane* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (size_t index = 0; index < zone.size(); ++index) {
        const float inZone = std::max({zone[index], chin[index], 0.8f * aroundMouth[index]});
        const float value = brightnessOf(picture.red[index], picture.green[index], picture.blue[index]);
        const float beard = inZone * std::clamp((std::abs(value - skinBrightness) - 0.05f) / 0.1f, 0.f, 1.f);
        for (int channel = 0; channel < 3; ++channel) {
            float& at = (*planes[channel])[index];
            at += beard * (skin.mean[channel] - at);
        }
    }
}

// The parents' own lip colour: the reddest of what lies within their lips, which leaves out teeth, a smile's
// gap and a moustache's hairs. A boy's lips are nearer his skin.
QColor lipColour(const Planes& picture, const Plane& lips, const PortraitFilters::ColourStatistics& skin,
                 BabyBlend::Tint tint)
{
    float sum[3] = {0, 0, 0}, weight = 0;
    for (size_t index = 0; index < lips.size(); ++index) {
        const float redness = std::max(0.f, picture.red[index] - 0.5f * (picture.green[index] + picture.blue[index]));
        const float w = lips[index] * redness * redness;
        sum[0] += w * picture.red[index];
        sum[1] += w * picture.green[index];
        sum[2] += w * picture.blue[index];
        weight += w;
    }
    const float towardSkin = tint == BabyBlend::Tint::boy ? 0.55f : 0.3f;
    const auto lipChannel = [&](int channel) {
        const float own = weight > 0 ? sum[channel] / weight : skin.mean[channel] * 0.85f;
        return std::clamp(towardSkin * skin.mean[channel] * 0.92f + (1 - towardSkin) * own, 0.f, 1.f);
    };
    const QColor lip = QColor::fromRgbF(lipChannel(0), lipChannel(1), lipChannel(2)).toHsv();
    // A girl's a little pinker than the photographs' light leaves them; a boy's nearer his skin.
    const float saturation = tint == BabyBlend::Tint::girl ? 0.32f : 0.22f;
    return QColor::fromHsvF(lip.hsvHueF() >= 0.1f && lip.hsvHueF() < 0.9f ? 0.99f : lip.hsvHueF(),
                            std::max(lip.hsvSaturationF(), saturation), lip.valueF())
        .toRgb();
}

// A small child's closed mouth, so no teeth show: the lips drawn along the child's outer lip line, parted by
// a soft darker line.
void paintClosedMouth(QImage& head, const std::vector<QPointF>& shape, QColor lip, QColor skin)
{
    QPainterPath upper(shape[48]);
    for (int index = 49; index <= 54; ++index) {
        upper.lineTo(shape[size_t(index)]);
    }
    for (int index = 64; index >= 60; --index) {
        upper.lineTo(shape[size_t(index)]);
    }
    upper.closeSubpath();
    QPainterPath lower(shape[54]);
    for (int index = 55; index <= 59; ++index) {
        lower.lineTo(shape[size_t(index)]);
    }
    lower.lineTo(shape[48]);
    for (int index = 60; index <= 64; ++index) {
        lower.lineTo(shape[size_t(index)]);
    }
    lower.closeSubpath();
    QPainter painter(&head);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = QLineF(shape[48], shape[54]).length();
    // A rim of skin first, over whatever of the parents' teeth or lip line the mesh left beside the lips.
    skin.setAlpha(190);
    painter.setPen(QPen(skin, 0.12 * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(upper.united(lower));
    painter.setPen(QPen(lip.darker(112), std::max(1.0, 0.03 * width)));
    painter.setBrush(lip.darker(108));
    painter.drawPath(upper);
    painter.setBrush(lip);
    painter.drawPath(lower);
    QPainterPath parting(shape[60]);
    for (int index = 61; index <= 64; ++index) {
        parting.lineTo(shape[size_t(index)]);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lip.darker(150), std::max(1.2, 0.035 * width), Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(parting);
}

void paintBackdrop(QImage& picture, const ChildLook& look)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, picture.height());
    fill.setColorAt(0, look.backdropTop);
    fill.setColorAt(1, look.backdropBottom);
    painter.fillRect(picture.rect(), fill);
    // A few soft lights, as out of focus behind a portrait.
    const double side = picture.width();
    for (const auto& [x, y, radius] : {std::tuple{0.12, 0.2, 0.16}, std::tuple{0.88, 0.3, 0.12},
                                       std::tuple{0.8, 0.85, 0.2}, std::tuple{0.15, 0.82, 0.14}}) {
        QRadialGradient light(QPointF(x * side, y * side), radius * side);
        light.setColorAt(0, QColor(255, 255, 255, 110));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(picture.rect(), light);
    }
}

// A shade of `colour` over `path`, fading out along `gradient`.
void shadeOver(QPainter& painter, const QPainterPath& path, QGradient gradient, QColor colour)
{
    gradient.setColorAt(0, colour);
    colour.setAlpha(0);
    gradient.setColorAt(1, colour);
    painter.setBrush(gradient);
    painter.drawPath(path);
}

// A child's neck and shoulders under the chin, so the head does not float over the backdrop: the shoulders
// slope away from the neck in a T-shirt seen a little from above, its round collar dipping in front.
void paintShoulders(QImage& picture, const std::vector<QPointF>& shape, double unit, QColor skin, const ChildLook& look)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double chin = shape[8].y();
    const double middle = (shape[0].x() + shape[16].x()) / 2;
    const auto at = [&](double x, double y) { return QPointF(middle + x * unit, chin + y * unit); };
    BabyBlend::paintNeck(painter, at(0, 0), unit, skin);

    QPainterPath body(at(-0.62, 0.42));
    body.quadTo(at(0, 0.78), at(0.62, 0.42));
    body.cubicTo(at(1.2, 0.55), at(1.85, 0.75), at(2.15, 1.15));
    body.cubicTo(at(2.4, 1.5), at(2.5, 2.2), at(2.55, 4));
    body.lineTo(at(-2.55, 4));
    body.cubicTo(at(-2.5, 2.2), at(-2.4, 1.5), at(-2.15, 1.15));
    body.cubicTo(at(-1.85, 0.75), at(-1.2, 0.55), at(-0.62, 0.42));
    QLinearGradient cloth(at(-2.5, 0), at(2.5, 0));
    cloth.setColorAt(0, look.clothes.darker(135));
    cloth.setColorAt(0.4, look.clothes.lighter(106));
    cloth.setColorAt(1, look.clothes.darker(140));
    painter.setBrush(cloth);
    painter.drawPath(body);
    // The shirt in the head's shade just under the collar.
    shadeOver(painter, body, QRadialGradient(at(0, 0.5), 1.3 * unit), QColor(20, 20, 40, 70));
    QPainterPath collar(at(-0.62, 0.42));
    collar.quadTo(at(0, 0.78), at(0.62, 0.42));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.clothes.darker(118), 0.09 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(collar);
}

// A child's ears either side of the face, level with the eyes and nose, where short hair leaves them bare.
void paintEars(QImage& picture, const QPainterPath& face, QPointF eyes, double unit, QColor skin)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bounds = face.boundingRect();
    for (const int side : {-1, 1}) {
        const double edge = side < 0 ? bounds.left() : bounds.right();
        const QPointF centre(edge - side * 0.06 * unit, eyes.y() + 0.22 * unit);
        QRadialGradient shade(centre - QPointF(side * 0.05 * unit, 0), 0.24 * unit);
        shade.setColorAt(0, skin.darker(125));
        shade.setColorAt(0.6, skin.darker(104));
        shade.setColorAt(1, skin.darker(115));
        painter.setBrush(shade);
        painter.drawEllipse(centre, 0.17 * unit, 0.3 * unit);
    }
}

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

// The mean colour of the part of `picture` within `size` around `centre`, if any of it is inside.
std::optional<QColor> meanColourAround(const QImage& picture, QPointF centre, QSize size)
{
    const QRect patch =
        QRect(centre.toPoint() - QPoint(size.width() / 2, size.height() / 2), size).intersected(picture.rect());
    if (patch.isEmpty()) {
        return std::nullopt;
    }
    return picture.copy(patch).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

// A point of the face given in eye distances from the middle of its eyes, x across and y down the face.
QPointF onFace(const FittedFace& face, double x, double y)
{
    const QPointF across = (face.rightEyeCentre() - face.leftEyeCentre()) / face.eyeDistance();
    const QPointF down(-across.y(), across.x());
    return (face.leftEyeCentre() + face.rightEyeCentre()) / 2 + (across * x + down * y) * face.eyeDistance();
}

// Where in a portrait its backdrop is looked for: always its top corners; the middle of its top edge unless
// a head may reach it (a close portrait's crown); down its sides unless its hair may reach them.
struct BackdropPlaces {
    bool topMiddle = true;
    bool sides = true;
};

// The colours of a portrait's backdrop, at the places where a portrait's subject seldom is.
std::vector<QColor> backdropColours(const QImage& portrait, BackdropPlaces where)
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
        if (const auto colour = meanColourAround(portrait, QPointF(x * w, y * h), patch)) {
            colours.push_back(*colour);
        }
    }
    return colours;
}

// A parent's hair colour: the darkest hair-like colour a little above the forehead, where short hair, long
// hair and a hairline all are, leaving out what has the colour of the photograph's backdrop (a blonde's hair
// in front of a dark room is not the room's black) unless all of it has (black hair before black). A hat may
// be there too.
std::optional<QColor> parentHairColour(const FittedFace& parent)
{
    const int radius = std::max(2, int(0.2 * parent.eyeDistance()));
    const std::vector<QColor> backdrop = backdropColours(parent.picture, {.topMiddle = false, .sides = false});
    const auto likeTheBackdrop = [&](const QColor& colour) {
        return std::ranges::any_of(
            backdrop, [&](const QColor& around) { return colourDifference(colour.rgb(), around.rgb()) < 0.12; });
    };
    const auto keepDarker = [](std::optional<QColor>& kept, const QColor& sample) {
        if (!kept || sample.valueF() < kept->valueF()) {
            kept = sample;
        }
    };
    std::optional<QColor> darkest, darkestUnlikeTheBackdrop;
    for (const double height : {1.45, 1.7, 1.95}) {
        const auto sample = meanColourAround(parent.picture, onFace(parent, 0, -height), QSize(2 * radius, radius));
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

// What a parent wears: the colour on the shoulders, either side of the collar, as a fabric's; a quiet
// grey-blue where the picture ends above them.
QColor clothesColour(const FittedFace& parent)
{
    const QSize patch(int(0.5 * parent.eyeDistance()) + 1, int(0.5 * parent.eyeDistance()) + 1);
    float red = 0, green = 0, blue = 0;
    int count = 0;
    for (const double side : {-1.5, 1.5}) {
        if (const auto sample =
                meanColourAround(parent.picture, onFace(parent, side, parent.lowerFaceRatio() + 1.1), patch)) {
            red += sample->redF();
            green += sample->greenF();
            blue += sample->blueF();
            ++count;
        }
    }
    if (count == 0) {
        return QColor(112, 124, 150);
    }
    const QColor hsv = QColor::fromRgbF(red / count, green / count, blue / count).toHsv();
    return QColor::fromHsvF(std::max(0.f, hsv.hsvHueF()), std::clamp(hsv.hsvSaturationF(), 0.1f, 0.6f),
                            std::clamp(hsv.valueF(), 0.28f, 0.75f));
}

// The child's hair: the darker parent's, as dark hair mostly passes on, and never an older parent's grey;
// a little lighter and softer, as a child's hair is.
QColor hairColour(const FittedFace& first, const FittedFace& second)
{
    std::optional<QColor> chosen;
    for (const auto& colour : {parentHairColour(first), parentHairColour(second)}) {
        if (!colour) {
            continue;
        }
        const bool better = !chosen || (isLightGrey(*chosen) && !isLightGrey(*colour)) ||
                            (isLightGrey(*chosen) == isLightGrey(*colour) && colour->valueF() < chosen->valueF());
        if (better) {
            chosen = colour;
        }
    }
    if (!chosen) {
        return QColor(110, 80, 55);
    }
    // Hair is blond to black-brown.
    const float hue =
        chosen->hsvHueF() >= 0.02f && chosen->hsvHueF() <= 0.12f ? std::min(chosen->hsvHueF(), 0.095f) : 0.07f;
    return QColor::fromHsvF(hue, std::clamp(chosen->hsvSaturationF(), 0.35f, 0.65f),
                            std::clamp(chosen->valueF() * 1.1f, 0.12f, 0.82f));
}

// Whether a parent's hair reaches down beside the cheeks: hair-like colour there, nearer the parent's hair
// than their skin.
bool hasLongHair(const FittedFace& parent)
{
    const auto hair = parentHairColour(parent);
    const auto skin = meanColourAround(parent.picture, onFace(parent, 0, 0.6), QSize(6, 6));
    if (!hair || !skin) {
        return false;
    }
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.redF() - b.redF()) + std::abs(a.greenF() - b.greenF()) + std::abs(a.blueF() - b.blueF());
    };
    const int side = std::max(2, int(0.3 * parent.eyeDistance()));
    int sides = 0;
    for (const double across : {-1.3, 1.3}) {
        const auto sample = meanColourAround(parent.picture, onFace(parent, across, 1.1), QSize(side, side));
        sides += sample && isHairLike(*sample) && distance(*sample, *hair) < 0.3f &&
                 distance(*sample, *hair) < distance(*sample, *skin);
    }
    return sides == 2;
}

// A child's hair style: a boy's short, a girl's longer; which of them comes from the parents' hair, its
// colour and length, so the same parents always have the same child and other parents another.
struct HairStyle {
    enum class Cut { crop, swept, bob, long_, bunches };
    Cut cut;
    int parting; // -1 or 1: the side the hair falls from
};

HairStyle hairStyleOf(const FittedFace& first, const FittedFace& second, BabyBlend::Tint tint)
{
    using Cut = HairStyle::Cut;
    unsigned seed = 17;
    for (const auto& colour : {parentHairColour(first), parentHairColour(second)}) {
        const QColor known = colour.value_or(Qt::black);
        seed =
            seed * 31 + unsigned(known.red() / 24) * 7 + unsigned(known.green() / 24) * 3 + unsigned(known.blue() / 24);
    }
    const bool longHaired = hasLongHair(first) || hasLongHair(second);
    seed = seed * 31 + unsigned(longHaired);
    const int parting = seed % 2 ? 1 : -1;
    if (tint == BabyBlend::Tint::boy) {
        static constexpr Cut boys[] = {Cut::crop, Cut::swept, Cut::crop};
        return {boys[(seed / 2) % 3], parting};
    }
    if (longHaired) {
        return {Cut::long_, parting};
    }
    return {(seed / 2) % 2 ? Cut::bunches : Cut::bob, parting};
}

// The hair's shape around the face (eye distances `unit` from the middle of the eyes).
QPainterPath hairPath(QPointF eyes, double unit, const HairStyle& style)
{
    using Cut = HairStyle::Cut;
    const auto at = [&](double x, double y) { return eyes + QPointF(x * unit, y * unit); };
    const auto ellipse = [&](double x, double y, double rx, double ry, double degrees = 0) {
        QPainterPath path;
        path.addEllipse(QPointF(), rx * unit, ry * unit);
        return QTransform::fromTranslate(at(x, y).x(), at(x, y).y()).rotate(degrees).map(path);
    };
    const auto above = [&](double y) {
        QPainterPath area;
        area.addRect(QRectF(at(-3, -3.5), at(3, y)));
        return area;
    };
    const double p = style.parting;
    const QPainterPath face = ellipse(0, 0.52, 1.1, 1.45);
    // A boy's short hair, close over the skull, along a rounded hairline high on the forehead, down the
    // temples and round above the ears: nothing cut straight, nothing falling to the cheeks.
    const QPainterPath boysHair = ellipse(0, -0.5, 1.26, 1.42)
                                      .subtracted(ellipse(0, 0.3, 1.08, 1.36))
                                      .subtracted(ellipse(-1.3, 0.05, 0.34, 0.5))
                                      .subtracted(ellipse(1.3, 0.05, 0.34, 0.5));
    QPainterPath hair;
    switch (style.cut) {
    case Cut::crop:
        // Short all round, a row of short locks along the hairline.
        hair = boysHair;
        for (int lock = 0; lock < 7; ++lock) {
            const double x = -0.6 + lock * 0.2;
            hair = hair.united(ellipse(x, -1.18 + 0.1 * x * x + 0.03 * (lock % 2), 0.11, 0.08));
        }
        break;
    case Cut::swept:
        // Short at the sides, the short fringe combed across the top of the forehead from the parting.
        hair = boysHair;
        for (int lock = 0; lock < 6; ++lock) {
            const double along = lock / 5.0;
            hair = hair.united(ellipse(p * (0.55 - 0.9 * along), -1.2 + 0.1 * along, 0.26, 0.09, -p * 18));
        }
        break;
    case Cut::bob: {
        QPainterPath framing;
        framing.addRoundedRect(QRectF(at(-1.55, -2.3), at(1.55, 1.25)), 0.7 * unit, 0.7 * unit);
        hair = ellipse(0, -0.35, 1.56, 1.95).intersected(framing).subtracted(ellipse(0.06, 0.5, 1.14, 1.52));
        hair = hair.united(ellipse(-0.35, -0.92, 0.58, 0.2)).united(ellipse(0.45, -0.97, 0.52, 0.16));
        break;
    }
    case Cut::long_: {
        // Down past the chin, parted to one side, the longer fringe falling from the parting.
        QPainterPath framing;
        framing.addRoundedRect(QRectF(at(-1.65, -2.3), at(1.65, 2.2)), 0.9 * unit, 0.9 * unit);
        QPainterPath belowTheFace;
        belowTheFace.addRect(QRectF(at(-1.0, 0.9), at(1.0, 3)));
        hair = ellipse(0, 0.0, 1.66, 2.35)
                   .intersected(framing)
                   .subtracted(ellipse(0, 0.55, 1.12, 1.5))
                   .subtracted(belowTheFace);
        hair = hair.united(ellipse(-p * 0.3, -0.95, 0.85, 0.24, p * 12));
        break;
    }
    case Cut::bunches:
        // Close over the head with a soft fringe, gathered into a bunch at each side.
        hair = ellipse(0, -0.6, 1.42, 1.6).intersected(above(-0.1)).subtracted(face);
        hair = hair.united(ellipse(-0.3, -0.93, 0.6, 0.2)).united(ellipse(0.4, -0.96, 0.55, 0.17));
        for (const double side : {-1.0, 1.0}) {
            hair = hair.united(ellipse(side * 1.62, -0.15, 0.36, 0.62, side * 18));
        }
        break;
    }
    return hair.simplified();
}

// Where the hair's strands start: the crown, or over to the parting's side.
QPointF crownOf(QPointF eyes, double unit, const HairStyle& style)
{
    const bool parted = style.cut == HairStyle::Cut::swept || style.cut == HairStyle::Cut::long_;
    return eyes - QPointF((parted ? -0.45 * style.parting : 0.1) * unit, 2.0 * unit);
}

// The hair's colour and strands over the whole square; its shape comes from the mask it is laid with.
QImage hairLayer(QColor colour, QPointF eyes, double unit, const HairStyle& style)
{
    using Cut = HairStyle::Cut;
    QImage layer(BabyBlend::babySide, BabyBlend::babySide, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lit from above and a little to the left, in shade where it falls round the head.
    QRadialGradient shine(eyes - QPointF(0.3 * unit, 1.6 * unit), 2.6 * unit);
    shine.setColorAt(0, colour.lighter(125));
    shine.setColorAt(0.55, colour);
    shine.setColorAt(1, colour.darker(150));
    painter.fillRect(layer.rect(), shine);
    // The soft band of sheen a child's fine hair has across the top of the head.
    QRadialGradient sheen(eyes - QPointF(0.1 * unit, 0.55 * unit), 1.6 * unit);
    const QColor light = colour.lighter(150);
    sheen.setColorAt(0.62, QColor(light.red(), light.green(), light.blue(), 0));
    sheen.setColorAt(0.72, QColor(light.red(), light.green(), light.blue(), 70));
    sheen.setColorAt(0.84, QColor(light.red(), light.green(), light.blue(), 0));
    painter.fillRect(layer.rect(), sheen);
    QRandomGenerator random(11);
    // Many fine strands from the crown, bending round the head as they fall, each a little lighter or
    // darker than the hair, so it reads as hair rather than a painted cap.
    const QPointF crown = crownOf(eyes, unit, style);
    const double reach = style.cut == Cut::long_ ? 4.3 : style.cut == Cut::bob ? 3.3 : 2.3;
    for (int strand = 0; strand < 600; ++strand) {
        const double angle = std::numbers::pi * (-0.1 + 1.2 * random.generateDouble());
        const double length = reach * (0.7 + 0.35 * random.generateDouble()) * unit;
        const QPointF direction(-std::cos(angle), std::sin(angle) * 0.35 + 0.65);
        const QPointF start = crown + QPointF((random.generateDouble() - 0.5) * 0.3 * unit, 0);
        const QPointF end = crown + QPointF(direction.x() * 1.6 * unit, direction.y() * length);
        // The bend: out over the skull first, then down.
        const QPointF bend(start.x() + 1.25 * (end.x() - start.x()), start.y() + 0.25 * (end.y() - start.y()));
        QPainterPath line(start);
        line.quadTo(bend + QPointF((random.generateDouble() - 0.5) * 0.2 * unit, 0), end);
        const bool lighter = random.bounded(5) < 2;
        painter.setPen(
            QPen(lighter ? colour.lighter(130 + random.bounded(30)) : colour.darker(135 + random.bounded(40)),
                 0.5 + 0.8 * random.generateDouble()));
        painter.setOpacity(0.15 + 0.22 * random.generateDouble());
        painter.drawPath(line);
    }
    painter.setOpacity(1);
    painter.setPen(Qt::NoPen);
    if (style.cut == Cut::bob || style.cut == Cut::long_) {
        const QPointF bow = eyes + QPointF(0.95 * (style.cut == Cut::long_ ? style.parting : 1) * unit, -1.45 * unit);
        painter.setBrush(QColor(240, 96, 150));
        painter.drawEllipse(bow + QPointF(-0.2 * unit, 0), 0.22 * unit, 0.14 * unit);
        painter.drawEllipse(bow + QPointF(0.2 * unit, 0), 0.22 * unit, 0.14 * unit);
        painter.setBrush(QColor(255, 150, 190));
        painter.drawEllipse(bow, 0.08 * unit, 0.08 * unit);
    } else if (style.cut == Cut::bunches) {
        painter.setBrush(QColor(240, 96, 150));
        for (const double side : {-1.0, 1.0}) {
            painter.drawEllipse(eyes + QPointF(side * 1.42 * unit, -0.5 * unit), 0.12 * unit, 0.12 * unit);
        }
    }
    painter.end();
    return layer;
}

// A mask of the shape whose edge fades over about `feather` pixels.
Plane softMask(const QPainterPath& shape, QSize size, int feather)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, Qt::white);
    }
    Plane values(size_t(mask.width()) * size_t(mask.height()));
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            values[size_t(y) * size_t(mask.width()) + size_t(x)] = row[x] / 255.f;
        }
    }
    const int radius = std::max(1, feather / 2);
    return PortraitFilters::boxFilter(PortraitFilters::boxFilter(values, mask.width(), mask.height(), radius),
                                      mask.width(), mask.height(), radius);
}

// The child's brows as soft strokes along the brow points of `shape`, one value a pixel (0 to 1): thickest
// at the inner end, thinning toward the temple.
Plane browStrokes(const std::vector<QPointF>& shape, double unit)
{
    QPainterPath brows;
    for (const auto& [inner, outer] : {std::pair{21, 17}, std::pair{22, 26}}) {
        const int step = outer > inner ? 1 : -1;
        for (int index = inner; index != outer; index += step) {
            QPainterPath segment(shape[size_t(index)]);
            segment.lineTo(shape[size_t(index + step)]);
            QPainterPathStroker stroker;
            stroker.setWidth(unit * (0.16 - 0.018 * std::abs(index - inner)));
            stroker.setCapStyle(Qt::RoundCap);
            brows = brows.united(stroker.createStroke(segment));
        }
    }
    return softMask(brows, QSize(BabyBlend::babySide, BabyBlend::babySide), int(0.08 * unit));
}

// Where the hair is laid: its shape with a soft edge, and past that edge short wisps of single hairs
// falling away from the crown, so the outline is not a cut line.
Plane hairMask(const QPainterPath& hairShape, QPointF eyes, double unit, const HairStyle& style)
{
    const QSize size(BabyBlend::babySide, BabyBlend::babySide);
    Plane mask = softMask(hairShape, size, int(0.06 * unit));
    QImage wisps(size, QImage::Format_Grayscale8);
    wisps.fill(0);
    {
        QPainter painter(&wisps);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF crown = crownOf(eyes, unit, style);
        // The outline flattened once: a point along a curved path is costly to find again and again.
        const QList<QPolygonF> outline = hairShape.toSubpathPolygons();
        QRandomGenerator random(23);
        for (int wisp = 0; wisp < 220 && !outline.isEmpty(); ++wisp) {
            const QPolygonF& polygon = outline[random.bounded(int(outline.size()))];
            if (polygon.size() < 2) {
                continue;
            }
            const int corner = random.bounded(int(polygon.size()) - 1);
            const QPointF at = polygon[corner] + random.generateDouble() * (polygon[corner + 1] - polygon[corner]);
            // Away from the crown and falling: hair lies along the head rather than standing off it.
            const QPointF away = at - crown;
            const QPointF falling = away / std::max(1e-6, std::hypot(away.x(), away.y())) + QPointF(0, 0.8);
            const QPointF along = falling / std::max(1e-6, std::hypot(falling.x(), falling.y()));
            const double length = (0.03 + 0.07 * random.generateDouble()) * unit;
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2 + 0.4 * random.generateDouble()),
                                0.5 + 0.5 * random.generateDouble(), Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(at - along * 0.04 * unit, at + along * length);
        }
    }
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = wisps.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            float& value = mask[size_t(y) * size_t(size.width()) + size_t(x)];
            value = std::max(value, row[x] / 255.f);
        }
    }
    return mask;
}

// `over` laid on `picture` where `mask` says, both the baby's size.
void laySoftly(QImage& picture, const QImage& over, const Plane& mask)
{
    const QImage pixels = over.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const float k = mask[size_t(y) * size_t(picture.width()) + size_t(x)];
            const auto mix = [k](int top, int under) { return int(std::lround(k * top + (1 - k) * under)); };
            out[x] = qRgb(mix(qRed(in[x]), qRed(out[x])), mix(qGreen(in[x]), qGreen(out[x])),
                          mix(qBlue(in[x]), qBlue(out[x])));
        }
    }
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
                nearest = std::min(nearest, colourDifference(row[x], colour.rgb()));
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
    return softMask(oval.united(below), picture.size(), int(0.2 * eyeDistance));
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
                const double difference = colourDifference(qUnpremultiply(row[x]), hair->rgb());
                likeHair = float(std::clamp((0.25 - difference) / 0.13, 0.0, 1.0));
            }
            kept[size_t(y) * size_t(picture.width()) + size_t(x)] = 1 - below * (1 - likeHair);
        }
    }
    return kept;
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
BabyBlend::Cutout cutOut(const FittedFace& face, double eyeDistance, const Reach& reach)
{
    const QSize size(int(std::ceil(2 * reach.halfWidth * eyeDistance)),
                     int(std::ceil((reach.above + reach.below) * eyeDistance)));
    const QPointF eyesAt(size.width() / 2.0, reach.above * eyeDistance);
    const QTransform placed =
        FaceFit::eyesTo(face, eyesAt - QPointF(eyeDistance / 2, 0), eyesAt + QPointF(eyeDistance / 2, 0));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(placed);
        painter.drawImage(0, 0, face.picture);
    }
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
    const Plane core = softMask(outline, size, int(0.15 * eyeDistance));
    QPainterPath oval;
    oval.addEllipse(eyesAt + QPointF(0, reach.hairCentre * eyeDistance), reach.hairWidth * eyeDistance,
                    reach.hairHeight * eyeDistance);
    const Plane hair = softMask(oval, size, int(reach.feather * eyeDistance));
    Plane alpha = unlikeBackdrop(picture, backdropColours(face.picture, {.sides = reach.sidesAreBackdrop}));
    const Plane within = withinPhotograph(picture, std::max(2, int(0.12 * eyeDistance)));
    const Plane crown = roundedWithinFrame(picture, eyesAt, eyeDistance);
    const double mouth = placed.map((face.shape[48] + face.shape[54]) / 2).y();
    const Plane belowTheMouth = hairBelowTheMouth(picture, mouth, parentHairColour(face), eyeDistance);
    for (size_t index = 0; index < alpha.size(); ++index) {
        alpha[index] =
            std::max(core[index], hair[index] * alpha[index] * belowTheMouth[index]) * within[index] * crown[index];
    }
    fadeBy(picture,
           PortraitFilters::boxFilter(alpha, size.width(), size.height(), std::max(1, int(0.02 * eyeDistance))));
    return {picture, eyesAt};
}

// Where a parent's head is laid in the baby's square: eyes level, `parentEyeDistance` apart.
QTransform alignedParent(const FittedFace& parent)
{
    return FaceFit::eyesTo(parent, parentEyesAt - QPointF(parentEyeDistance / 2, 0),
                           parentEyesAt + QPointF(parentEyeDistance / 2, 0));
}

// The head points of the child of the two parents in the baby's square: the mean of their shapes, moved
// to a child's proportions.
std::vector<QPointF> childHead(const FittedFace& firstParent, const FittedFace& secondParent, const ChildLook& look)
{
    const QTransform firstAligned = alignedParent(firstParent);
    const QTransform secondAligned = alignedParent(secondParent);
    const std::vector<QPointF> firstHead = FaceFit::headPoints(firstParent.shape);
    const std::vector<QPointF> secondHead = FaceFit::headPoints(secondParent.shape);
    std::vector<QPointF> mean;
    for (size_t index = 0; index < firstHead.size(); ++index) {
        mean.push_back((firstAligned.map(firstHead[index]) + secondAligned.map(secondHead[index])) / 2);
    }
    awayFromTheMeanFace(mean, parentEyesAt, parentEyeDistance);
    const double ratio = childLowerFaceRatio(std::min(firstParent.lowerFaceRatio(), secondParent.lowerFaceRatio()));
    return childShape(mean, ratio, look);
}

// The child's face in a baby picture of the two parents: where it was drawn, when the picture has the
// baby's own size (the landmarks found again on a drawn child's face can miss it by half a face), else
// as found again.
std::expected<FittedFace, AnyError> childIn(const QImage& picture, const FittedFace& firstParent,
                                            const FittedFace& secondParent, BabyBlend::Tint tint,
                                            const FaceTools& tools)
{
    if (picture.size() != QSize(BabyBlend::babySide, BabyBlend::babySide)) {
        return FaceFit::largestFace(picture, tools);
    }
    FittedFace child{picture, {}, true};
    std::copy_n(childHead(firstParent, secondParent, lookOf(tint)).begin(), child.shape.size(), child.shape.begin());
    return child;
}

} // namespace

namespace BabyBlend {

QImage baby(const FittedFace& firstParent, const FittedFace& secondParent, Tint tint)
{
    const ChildLook look = lookOf(tint);
    const QTransform firstAligned = alignedParent(firstParent);
    const QTransform secondAligned = alignedParent(secondParent);
    std::vector<QPointF> target = childHead(firstParent, secondParent, look);
    std::ranges::copy(borderPoints(babySide), std::back_inserter(target));
    const std::vector<FaceWarp::Triangle> triangles = FaceWarp::delaunay(target);

    Planes first = warpedHead(firstParent, firstAligned, target, triangles);
    Planes second = warpedHead(secondParent, secondAligned, target, triangles);

    // The face's own oval (cheeks, eyes, mouth) for the colour measures, and the whole head's for the cut.
    FittedFace child{QImage(), {}, true};
    std::copy_n(target.begin(), child.shape.size(), child.shape.begin());
    const double unit = child.eyeDistance();
    const QPointF eyes = (child.leftEyeCentre() + child.rightEyeCentre()) / 2;
    const double chin = child.shape[8].y();
    const Plane face = PortraitFilters::ellipseMask(babySide, babySide, QPointF(eyes.x(), (eyes.y() + chin) / 2),
                                                    0.85 * unit, (chin - eyes.y()) / 2, 4);
    const auto firstColour = PortraitFilters::statistics(first, face);
    const auto secondColour = PortraitFilters::statistics(second, face);
    PortraitFilters::ColourStatistics shared{};
    for (int channel = 0; channel < 3; ++channel) {
        shared.mean[channel] = (firstColour.mean[channel] + secondColour.mean[channel]) / 2;
        // A child's skin is lighter and more even than an adult's.
        shared.mean[channel] = std::min(0.95f, shared.mean[channel] * look.skinLightening + 0.02f);
        shared.spread[channel] = 0.8f * std::sqrt(firstColour.spread[channel] * secondColour.spread[channel]);
    }
    {
        // The parents' lightness and warmth, but a skin's hue: a photograph's cold light or a sepia print
        // would otherwise give the child grey, blue or yellow skin. A black-and-white photograph tells
        // nothing of its parent's colouring, so the warmth then comes from the other parent alone.
        QColor skin = QColor::fromRgbF(shared.mean[0], shared.mean[1], shared.mean[2]).toHsv();
        const auto colouring = [](const PortraitFilters::ColourStatistics& parent) {
            return QColor::fromRgbF(parent.mean[0], parent.mean[1], parent.mean[2]).toHsv();
        };
        const QColor firstSkin = colouring(firstColour), secondSkin = colouring(secondColour);
        const auto isMonochrome = [](const QColor& colour) { return colour.hsvSaturationF() < 0.05f; };
        if (isMonochrome(firstSkin) != isMonochrome(secondSkin)) {
            const QColor& own = isMonochrome(firstSkin) ? secondSkin : firstSkin;
            skin = QColor::fromHsvF(own.hsvHueF(), own.hsvSaturationF(), skin.valueF());
        }
        const float skinHue = skin.hsvHueF() >= 0 && skin.hsvHueF() <= 0.5f ? skin.hsvHueF() : 0.f;
        const QColor warm = QColor::fromHsvF(std::clamp(skinHue, 0.03f, 0.08f),
                                             std::clamp(skin.hsvSaturationF(), 0.22f, 0.5f), skin.valueF());
        shared.mean[0] = float(warm.redF());
        shared.mean[1] = float(warm.greenF());
        shared.mean[2] = float(warm.blueF());
    }
    PortraitFilters::matchColour(first, firstColour, shared);
    PortraitFilters::matchColour(second, secondColour, shared);

    Plane share = firstParentShare(first, second);
    takeTheOpenEyes(share, firstParent, secondParent, target, unit);
    Planes blended = first;
    for (size_t index = 0; index < blended.size(); ++index) {
        const float a = share[index];
        blended.red[index] = a * first.red[index] + (1 - a) * second.red[index];
        blended.green[index] = a * first.green[index] + (1 - a) * second.green[index];
        blended.blue[index] = a * first.blue[index] + (1 - a) * second.blue[index];
    }

    Plane features(blended.size(), 0.f);
    const auto keep = [&](int firstPoint, int lastPoint, double grow, float strength, int feather = featureFeather) {
        const Plane mask = featureMask(target, firstPoint, lastPoint, grow, feather);
        for (size_t index = 0; index < features.size(); ++index) {
            features[index] = std::max(features[index], mask[index] * strength);
        }
    };
    keep(36, 41, 1.0, 0.9f);
    keep(42, 47, 1.0, 0.9f);
    keep(17, 21, 0.9, 0.55f);
    keep(22, 26, 0.9, 0.55f);
    // The nose has no outline of its own on a child's face: its light and shade fade into the cheeks.
    keep(27, 35, 1.3, 0.5f, int(0.2 * unit));
    keep(48, 59, 1.2, 0.85f);
    fillGlassesFrames(blended, target, unit, features);
    const QColor lips = lipColour(blended, featureMask(target, 48, 59, 1.0), shared, tint);
    clearBeard(blended, target, unit, shared);
    // A child's skin is even: the slow changes of colour across the face (a beard's shadow, an adult's
    // blotches, the light of either photograph) are taken part of the way toward the face's mean colour; the
    // features and the parents' own modelling of the face keep theirs.
    {
        Plane* planes[3] = {&blended.red, &blended.green, &blended.blue};
        for (int channel = 0; channel < 3; ++channel) {
            Plane& plane = *planes[channel];
            const Plane slow = PortraitFilters::boxFilter(plane, babySide, babySide, int(0.2 * unit));
            for (size_t index = 0; index < plane.size(); ++index) {
                plane[index] += 0.35f * (1 - features[index]) * (shared.mean[channel] - slow[index]);
            }
        }
    }
    // Then flat wherever the contrast is small (wrinkles, stubble, pores), with the eyes, brows and mouth
    // kept crisp: the filter keeps edges, so nothing of the parents' features is painted over.
    const Planes smooth = PortraitFilters::smoothed(blended, 8, 0.07f);
    for (size_t index = 0; index < blended.size(); ++index) {
        const float k = std::max(features[index], 0.06f);
        blended.red[index] = k * blended.red[index] + (1 - k) * smooth.red[index];
        blended.green[index] = k * blended.green[index] + (1 - k) * smooth.green[index];
        blended.blue[index] = k * blended.blue[index] + (1 - k) * smooth.blue[index];
    }
    // Both of a pair of features (the brows, the eyes): the left's points, then the right's.
    const auto pairMask = [&](int firstLeft, int firstRight, int count, double grow) {
        Plane both = featureMask(target, firstLeft, firstLeft + count - 1, grow);
        const Plane right = featureMask(target, firstRight, firstRight + count - 1, grow);
        std::ranges::transform(both, right, both.begin(), [](float a, float b) { return std::max(a, b); });
        return both;
    };
    // A small child's brows are finer than an adult's. A girl's are fainter: each brow is taken
    // toward the skin around it; a boy's hairs are drawn a little darker than the skin instead, and the
    // shade laid with them follows the brow's own line (an oval of shade round it reads as a bruise).
    {
        const Plane brows = pairMask(17, 22, 5, 1.25);
        const Plane browLines = look.browFade < 0 ? browStrokes(target, unit) : Plane();
        Plane* planes[3] = {&blended.red, &blended.green, &blended.blue};
        for (int channel = 0; channel < 3; ++channel) {
            Plane& plane = *planes[channel];
            const Plane around = PortraitFilters::boxFilter(plane, babySide, babySide, int(0.16 * unit));
            for (size_t index = 0; index < plane.size(); ++index) {
                const float k = look.browFade * brows[index];
                plane[index] = k >= 0 ? k * std::max(around[index], plane[index]) + (1 - k) * plane[index]
                                      : plane[index] + k * 0.5f * std::max(0.f, around[index] - plane[index]) +
                                            look.browFade * 0.3f * browLines[index] * around[index];
            }
        }
    }
    // Above the brows the parents' photographs show their own hairlines, fringes and hats: from a little
    // above the brows up, the forehead becomes the child's skin, shaded as the face below it.
    {
        const double browLine = std::min(meanOf(target, 17, 21).y(), meanOf(target, 22, 26).y());
        const float start = float(browLine - 0.3 * unit), full = float(browLine - 0.75 * unit);
        Plane* planes[3] = {&blended.red, &blended.green, &blended.blue};
        for (int y = 0; y < babySide; ++y) {
            const float k = std::clamp((start - float(y)) / (start - full), 0.f, 1.f);
            if (k <= 0) {
                continue;
            }
            for (int x = 0; x < babySide; ++x) {
                const size_t index = size_t(y) * babySide + size_t(x);
                for (int channel = 0; channel < 3; ++channel) {
                    float& value = (*planes[channel])[index];
                    value += k * (shared.mean[channel] * 1.02f - value);
                }
            }
        }
    }
    // The eyes and brows crisp, as a small child's are, where the warp has enlarged them, and the features'
    // local contrast restored after the blend of two faces. Only they get their fine detail back: on the
    // nose, the mouth and the skin it is the photographs' grain and wrinkles, which would come back as
    // speckles.
    Plane detail = pairMask(36, 42, 6, 1.3);
    const Plane browDetail = pairMask(17, 22, 5, 1.0);
    std::ranges::transform(detail, browDetail, detail.begin(),
                           [](float eye, float brow) { return 1.25f * eye + 0.5f * brow; });
    Plane contrast(features.size());
    std::ranges::transform(features, contrast.begin(), [](float feature) { return 0.05f + 0.45f * feature; });
    PortraitFilters::sharpen(blended, detail, 2);
    PortraitFilters::sharpen(blended, contrast, int(0.1 * unit));
    // A small child's eyes are clear, the whites light and the irises dark, where an adult's are veiled.
    if (look.eyeClarity > 0) {
        Plane clarity = pairMask(36, 42, 6, 1.1);
        std::ranges::transform(clarity, clarity.begin(), [&](float eye) { return look.eyeClarity * eye; });
        PortraitFilters::sharpen(blended, clarity, int(0.25 * unit));
    }
    // Toward the face's edge the photographs give way to the child's own skin, so the face has no rim of a
    // parent's jaw, beard or backdrop and grows out of the head without a visible edge.
    const QPainterPath faceShape = faceOutline(target);
    {
        const QPointF centre = faceShape.boundingRect().center();
        const QTransform inward =
            QTransform::fromTranslate(centre.x(), centre.y()).scale(0.92, 0.95).translate(-centre.x(), -centre.y());
        const Plane photographed = softMask(inward.map(faceShape), QSize(babySide, babySide), int(0.22 * unit));
        Plane* planes[3] = {&blended.red, &blended.green, &blended.blue};
        for (int channel = 0; channel < 3; ++channel) {
            Plane& plane = *planes[channel];
            for (size_t index = 0; index < plane.size(); ++index) {
                plane[index] += (1 - photographed[index]) * (shared.mean[channel] - plane[index]);
            }
        }
    }

    const QColor hair = hairColour(firstParent, secondParent);
    QImage head = blended.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&head);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The face rounds away at its edges, in soft light.
        QRadialGradient modelling(QPointF(eyes.x(), eyes.y() + 0.35 * unit), 1.45 * unit);
        modelling.setColorAt(0.6, QColor(60, 30, 20, 0));
        modelling.setColorAt(1, QColor(60, 30, 20, 60));
        painter.setBrush(modelling);
        painter.drawRect(head.rect());
        painter.fillRect(head.rect(), look.skinTint);
        painter.end();
        paintClosedMouth(head, target, lips, QColor::fromRgbF(shared.mean[0], shared.mean[1], shared.mean[2]));
        painter.begin(&head);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A small child's cheeks are warmer than the rest of the face.
        for (const int side : {-1, 1}) {
            const QPointF cheek(eyes.x() + side * 0.78 * unit, eyes.y() + 0.85 * unit);
            QRadialGradient warmth(cheek, 0.5 * unit);
            warmth.setColorAt(0, look.cheekColour);
            warmth.setColorAt(1, QColor(look.cheekColour.red(), look.cheekColour.green(), look.cheekColour.blue(), 0));
            painter.setBrush(warmth);
            painter.drawEllipse(cheek, 0.5 * unit, 0.5 * unit);
        }
    }

    // Only the face and a child's hair of its own are kept, over our own backdrop: neither parent's
    // background, clothes nor hat shows.
    const HairStyle style = hairStyleOf(firstParent, secondParent, tint);
    const QPainterPath hairShape = hairPath(eyes, unit, style);
    QImage output(babySide, babySide, QImage::Format_ARGB32_Premultiplied);
    paintBackdrop(output, look);
    paintShoulders(output, target, unit, QColor::fromRgbF(shared.mean[0], shared.mean[1], shared.mean[2]), look);
    // The scalp under the hair, so no backdrop shows between the hairline and the forehead.
    QPainterPath scalp;
    scalp.addEllipse(eyes + QPointF(0, -0.45 * unit), 1.12 * unit, 1.4 * unit);
    if (tint == Tint::boy) {
        paintEars(output, faceShape, eyes, unit, QColor::fromRgbF(shared.mean[0], shared.mean[1], shared.mean[2]));
    }
    laySoftly(output, head, softMask(faceShape.united(hairShape).united(scalp), output.size(), int(0.04 * unit)));
    {
        // The hair's soft shadow on the forehead and temples just below it.
        QImage shade(output.size(), QImage::Format_ARGB32_Premultiplied);
        shade.fill(QColor::fromRgbF(shared.mean[0], shared.mean[1], shared.mean[2]).darker(150));
        Plane shadow =
            softMask(QTransform::fromTranslate(0, 0.05 * unit).map(hairShape), output.size(), int(0.2 * unit));
        std::ranges::transform(shadow, shadow.begin(), [](float value) { return 0.35f * value; });
        laySoftly(output, shade, shadow);
    }
    laySoftly(output, hairLayer(hair, eyes, unit, style), hairMask(hairShape, eyes, unit, style));
    return output.convertToFormat(QImage::Format_RGB32);
}

std::expected<QImage, AnyError> baby(const QImage& firstParent, const QImage& secondParent, Tint tint,
                                     const FaceTools& tools)
{
    const auto first = FaceFit::largestFace(firstParent, tools);
    if (!first) {
        return std::unexpected(first.error());
    }
    const auto second = FaceFit::largestFace(secondParent, tools);
    if (!second) {
        return std::unexpected(second.error());
    }
    return baby(*first, *second, tint);
}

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
                                       const std::optional<QImage>& babyPicture, Tint tint, const FaceTools& tools)
{
    const auto first = FaceFit::largestFace(firstParent, tools);
    if (!first) {
        return std::unexpected(first.error());
    }
    const auto second = FaceFit::largestFace(secondParent, tools);
    if (!second) {
        return std::unexpected(second.error());
    }
    const auto child = childIn(babyPicture ? *babyPicture : baby(*first, *second, tint), *first, *second, tint, tools);
    if (!child) {
        return std::unexpected(child.error());
    }

    const ChildLook look = lookOf(tint);
    QImage output(familySide, familySide, QImage::Format_ARGB32_Premultiplied);
    paintBackdrop(output, look);
    QPainter painter(&output);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // Each one as in a portrait: the neck and shoulders in their clothes, then the head over them.
    const auto place = [&](const FittedFace& face, double eyeDistance, QPointF eyesAt, QColor clothes, double breadth,
                           const Cutout& cutout) {
        const double chin = eyesAt.y() + face.lowerFaceRatio() * eyeDistance;
        const QColor skin =
            meanColourAround(face.picture, onFace(face, 0, 0.6), QSize(6, 6)).value_or(QColor(220, 180, 150));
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
    place(*first, parentEyes, QPointF(0.2 * familySide, 0.33 * familySide), clothesColour(*first), 3.9,
          headCutout(*first, parentEyes));
    place(*second, parentEyes, QPointF(0.8 * familySide, 0.37 * familySide), clothesColour(*second), 3.9,
          headCutout(*second, parentEyes));
    place(*child, childEyes, QPointF(0.5 * familySide, 0.58 * familySide), look.clothes, 3.2,
          // The child's whole head, hair, bunches, bow and all, from its own picture, the oval reaching well
          // past the chin so the face keeps its own edge.
          cutOut(*child, childEyes,
                 {.halfWidth = 2.4,
                  .above = 2.9,
                  .below = 2.1,
                  .hairCentre = -0.45,
                  .hairWidth = 2.3,
                  .hairHeight = 2.0,
                  .feather = 0.3,
                  .sidesAreBackdrop = false}));
    // The portrait fades into the backdrop toward the bottom edge, where the card lays the parents' circles,
    // below the baby's chin.
    QLinearGradient fade(0, 0.8 * familySide, 0, 0.875 * familySide);
    fade.setColorAt(0, QColor(look.backdropBottom.red(), look.backdropBottom.green(), look.backdropBottom.blue(), 0));
    fade.setColorAt(1, look.backdropBottom);
    painter.fillRect(QRectF(0, 0.8 * familySide, familySide, 0.2 * familySide), fade);
    painter.end();
    return output.convertToFormat(QImage::Format_RGB32);
}

} // namespace BabyBlend
