/*
 * Finds the face in a picture and describes it by landmark points that other code can measure and
 * warp. A detector's box, or a guessed central one, tells the landmark model where to fit. The
 * measures of a fitted face are ratios of lengths between its points, so they do not depend on
 * picture size. The eye centres are the common reference: distances, the aligning transform and
 * the extra points round the head are all worked out from them.
 */
#include "Platform/LocalBackend/Functions/FaceFit.h"

#include "Platform/Logging/LogLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Averages `count` consecutive points from `first`; `count` must be above zero, as it is the
// divisor.
QPointF centreOf(const FaceShape& shape, int first, int count)
{
    QPointF sum;
    for (int index = first; index < first + count; ++index) {
        sum += shape[size_t(index)];
    }
    return sum / count;
}

double length(QPointF vector)
{
    return std::hypot(vector.x(), vector.y());
}

// The face box of the largest face in pixels of `picture` (origin top-left), if there is one.
std::optional<QRectF> largestFaceBox(const QImage& picture, FaceDetector* detector)
{
    // No detector, a failed detection and an empty result all end as no box, which `largestFace`
    // answers with a guess and not an error.
    if (!detector) {
        return std::nullopt;
    }
    const auto faces = detector->detectFaces(picture);
    if (!faces || faces->empty()) {
        return std::nullopt;
    }
    const auto largest = std::ranges::max_element(
        *faces, {}, [](const FaceObservation& face) { return face.boundingBox.width() * face.boundingBox.height(); });
    const QRectF box = largest->boundingBox;
    // The detector's box is in fractions of the picture with y running upward, so y is flipped: y
    // 0.5 and height 0.3 in a picture 1000 pixels high give a top of 200 and a height of 300.
    return QRectF(box.x() * picture.width(), (1.0 - box.y() - box.height()) * picture.height(),
                  box.width() * picture.width(), box.height() * picture.height());
}

// Where a face would be if the picture were a portrait centred on it: the detector's box is about the
// middle half of a head-and-shoulders picture.
QRectF centredFaceBox(QSize size)
{
    // For 800 x 600 the side is 300 and the box starts at (250, 120), raised by a tenth of its
    // side from the exact middle.
    const double side = std::min(size.width(), size.height()) * 0.5;
    return {(size.width() - side) / 2, (size.height() - side) / 2 - side * 0.1, side, side};
}

} // namespace

QPointF FittedFace::leftEyeCentre() const
{
    return centreOf(shape, 36, 6);
}

QPointF FittedFace::rightEyeCentre() const
{
    return centreOf(shape, 42, 6);
}

double FittedFace::eyeDistance() const
{
    return length(rightEyeCentre() - leftEyeCentre());
}

// Measures from the eyes' middle to point 8 along the face's own downward direction, so a tilted
// head gives the same ratio. Eyes at (100, 100) and (200, 100) with point 8 at (150, 230) give
// 1.3.
double FittedFace::lowerFaceRatio() const
{
    const QPointF left = leftEyeCentre();
    const QPointF right = rightEyeCentre();
    const QPointF axis = (right - left) / std::max(1e-9, eyeDistance());
    const QPointF down(-axis.y(), axis.x());
    return QPointF::dotProduct(shape[8] - (left + right) / 2, down) / std::max(1e-9, eyeDistance());
}

double FittedFace::eyeWidthRatio() const
{
    const double eyes = (length(shape[39] - shape[36]) + length(shape[45] - shape[42])) / 2;
    return eyes / std::max(1e-9, length(shape[16] - shape[0]));
}

double FittedFace::eyeOpenness() const
{
    const double heights = length(shape[37] - shape[41]) + length(shape[38] - shape[40]) +
                           length(shape[43] - shape[47]) + length(shape[44] - shape[46]);
    // Four lid heights are set against two widths, hence the doubling below: heights of 10 and
    // widths of 30 give 40 / 120, a third.
    const double widths = length(shape[39] - shape[36]) + length(shape[45] - shape[42]);
    return heights / std::max(1e-9, 2 * widths);
}

namespace FaceFit {

std::expected<FittedFace, AnyError> largestFace(const QImage& picture, const FaceTools& tools)
{
    // Detection and fitting both use this converted picture, and it is returned with the shape, so
    // the points are in its pixels.
    const QImage upright = picture.convertToFormat(QImage::Format_RGB32);
    if (!tools.landmarks) {
        return std::unexpected(
            AnyError(QStringLiteral("corvel.FaceLandmarks"), 1, QStringLiteral("There is no face landmark model.")));
    }
    const auto found = largestFaceBox(upright, tools.detector.get());
    if (!found) {
        Log::info(QStringLiteral("No face found in a %1 x %2 picture; its centre is taken as the face")
                      .arg(upright.width())
                      .arg(upright.height()));
    }
    const auto shape = tools.landmarks->fitShape(upright, found.value_or(centredFaceBox(upright.size())));
    if (!shape) {
        return std::unexpected(shape.error());
    }
    // The last value tells callers whether the shape rests on a detected face or on the guessed
    // box.
    return FittedFace{upright, *shape, found.has_value()};
}

std::expected<ParentFaces, AnyError> parentFaces(const QImage& firstParent, const QImage& secondParent,
                                                 const FaceTools& tools)
{
    auto first = largestFace(firstParent, tools);
    if (!first) {
        return std::unexpected(first.error());
    }
    auto second = largestFace(secondParent, tools);
    if (!second) {
        return std::unexpected(second.error());
    }
    return ParentFaces{std::move(*first), std::move(*second)};
}

// Builds the turn, uniform scale and shift that carry both eyes onto the given places. Eyes at
// (10, 20) and (60, 20) sent to (100, 100) and (200, 100) give scale 2, no turn and a shift of
// (80, 60).
QTransform eyesTo(const FittedFace& face, QPointF leftEye, QPointF rightEye)
{
    const QPointF from = face.rightEyeCentre() - face.leftEyeCentre();
    const QPointF to = rightEye - leftEye;
    const double scale = length(to) / std::max(1e-9, length(from));
    const double angle = std::atan2(to.y(), to.x()) - std::atan2(from.y(), from.x());
    const double c = scale * std::cos(angle);
    const double s = scale * std::sin(angle);
    const QPointF origin = face.leftEyeCentre();
    // x' = c x - s y + dx, y' = s x + c y + dy, with the left eye landing on `leftEye`.
    const double dx = leftEye.x() - (c * origin.x() - s * origin.y());
    const double dy = leftEye.y() - (s * origin.x() + c * origin.y());
    // QTransform takes the x column's share of y' second, so `s` comes before `-s`; swapping them
    // would turn the face the other way.
    return QTransform(c, s, -s, c, dx, dy);
}

// Returns the shape's own points followed by 28 more, in a fixed number and order, so equal
// indices in two heads' lists correspond.
std::vector<QPointF> headPoints(const FaceShape& shape)
{
    const FittedFace face{QImage(), shape, true};
    const QPointF left = face.leftEyeCentre();
    const QPointF right = face.rightEyeCentre();
    const double d = face.eyeDistance();
    const QPointF across = (right - left) / std::max(1e-9, d);
    // Picture y grows downward, so for level eyes this is (0, -1), and positive y in `at` means
    // above the eyes.
    const QPointF up(across.y(), -across.x());
    const QPointF middle = (left + right) / 2;
    const auto at = [&](double x, double y) { return middle + across * (x * d) + up * (y * d); };

    std::vector<QPointF> result = points(shape);
    // The forehead up to the hairline, the top of the head, then a ring that takes in the hair and the neck.
    constexpr int foreheadPoints = 7;
    for (int index = 0; index < foreheadPoints; ++index) {
        // The half step keeps the arc's ends off the horizontal and puts the middle point straight
        // up, at 0.55 + 0.6 = 1.15 eye distances.
        const double angle = std::numbers::pi * (index + 0.5) / foreheadPoints;
        result.push_back(at(1.05 * std::cos(angle), 0.55 + 0.6 * std::sin(angle)));
    }
    constexpr int crownPoints = 5;
    for (int index = 0; index < crownPoints; ++index) {
        const double angle = std::numbers::pi * (index + 0.5) / crownPoints;
        result.push_back(at(1.3 * std::cos(angle), 0.7 + 1.2 * std::sin(angle)));
    }
    constexpr int ringPoints = 16;
    for (int index = 0; index < ringPoints; ++index) {
        // A full turn without the half step; index 16 would repeat index 0, so the loop stops
        // before it.
        const double angle = 2 * std::numbers::pi * index / ringPoints;
        result.push_back(at(1.85 * std::cos(angle), 0.1 + 2.45 * std::sin(angle)));
    }
    return result;
}

std::vector<QPointF> points(const FaceShape& shape)
{
    return {shape.begin(), shape.end()};
}

} // namespace FaceFit
