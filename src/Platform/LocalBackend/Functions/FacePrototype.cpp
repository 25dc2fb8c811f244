/*
 * Reads the bundled prototype faces from the resources and lays faces, outlines and warps in the
 * one square frame they share. A face enters by its eyes: a similarity transform puts them on the
 * frame's two eye points, and its inverse carries the frame's edge back into the photograph.
 * Source and target points therefore reach the warp as lists that match index by index. Loaded
 * prototypes stay in one map behind a mutex, while the geometry functions keep no state.
 */
#include "Platform/LocalBackend/Functions/FacePrototype.h"

#include "Platform/LocalBackend/Functions/FaceWarp.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace {

// The frame's edge, so a warp moves the head and leaves the picture's corners where they are.
std::vector<QPointF> frameEdge()
{
    constexpr double s = FacePrototype::side;
    return {{0, 0}, {s / 2, 0}, {s, 0}, {s, s / 2}, {s, s}, {s / 2, s}, {0, s}, {0, s / 2}};
}

QTransform toFrame(const FittedFace& face)
{
    return FaceFit::eyesTo(face, FacePrototype::leftEye, FacePrototype::rightEye);
}

// Appends the eight edge points after the given ones, so both lists of one warp must pass through
// here to stay aligned. An identity transform leaves the edge in frame coordinates.
std::vector<QPointF> withFrameEdge(std::vector<QPointF> points, const QTransform& frameToPicture)
{
    for (const QPointF& corner : frameEdge()) {
        points.push_back(frameToPicture.map(corner));
    }
    return points;
}

// Shape and texture are taken together or not at all: an unreadable shape or a texture of another
// size gives a default Prototype with a null picture, not an error.
FacePrototype::Prototype load(FacePrototype::Group group)
{
    const QString stem = QString::fromLatin1(FacePrototype::resourceFolder) + '/' + FacePrototype::fileStem(group);
    FacePrototype::Prototype prototype{};
    QFile shapeFile(stem + ".json");
    const QImage texture(stem + ".png");
    const auto shape =
        shapeFile.open(QIODevice::ReadOnly) ? FacePrototype::shapeFromJson(shapeFile.readAll()) : std::nullopt;
    // The prototypes are built into the app; without them the frame's mean face stays empty and the
    // pictures are made from the parents alone.
    if (shape && texture.size() == QSize(FacePrototype::side, FacePrototype::side)) {
        prototype.shape = *shape;
        prototype.picture = texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        prototype.texture = PortraitFilters::Planes::from(texture);
    }
    return prototype;
}

} // namespace

namespace FacePrototype {

QString fileStem(Group group)
{
    switch (group) {
    case Group::boys:
        return QStringLiteral("boys");
    case Group::girls:
        return QStringLiteral("girls");
    case Group::adults:
        return QStringLiteral("adults");
    case Group::men:
        return QStringLiteral("men");
    case Group::women:
        return QStringLiteral("women");
    }
    return {};
}

const Prototype& bundled(Group group)
{
    static std::mutex guard;
    // Kept for the program's life and never destroyed: planes hand their memory back to a store of their
    // thread's, which is gone by the time the program's statics are destroyed.
    static auto& loaded = *new std::map<Group, Prototype>;
    // Held through the load, so threads asking at the same time wait and a group is read once. An
    // empty result is kept too and is not tried again. The returned reference outlives the lock
    // because a std::map does not move its elements when others are added.
    const std::scoped_lock lock(guard);
    auto found = loaded.find(group);
    if (found == loaded.end()) {
        found = loaded.emplace(group, load(group)).first;
    }
    return found->second;
}

QByteArray shapeJson(const FaceShape& shape, int photographs)
{
    nlohmann::json points = nlohmann::json::array();
    for (const QPointF& point : shape) {
        // Rounded to hundredths of a pixel: 208.456 is stored as 208.46.
        points.push_back({std::round(point.x() * 100) / 100, std::round(point.y() * 100) / 100});
    }
    const nlohmann::json file{{"photographs", photographs}, {"side", side}, {"points", points}};
    return QByteArray::fromStdString(file.dump(1));
}

std::optional<FaceShape> shapeFromJson(const QByteArray& json)
{
    // With exceptions turned off, malformed JSON comes back as a discarded value, which fails
    // is_object below and ends as nothing.
    const auto file = nlohmann::json::parse(json.toStdString(), nullptr, false);
    // The contains test has to come first, since operator[] on a const object is undefined for a
    // missing key.
    if (!file.is_object() || !file.contains("points") || !file["points"].is_array() ||
        file["points"].size() != FaceShape().size()) {
        return std::nullopt;
    }
    FaceShape shape;
    for (size_t index = 0; index < shape.size(); ++index) {
        const auto& point = file["points"][index];
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
            return std::nullopt;
        }
        shape[index] = QPointF(point[0].get<double>(), point[1].get<double>());
    }
    return shape;
}

QPainterPath headReach(Group group, const FaceShape& shape)
{
    const FittedFace face{QImage(), shape, true};
    const QPointF eyes = (face.leftEyeCentre() + face.rightEyeCentre()) / 2;
    const double unit = face.eyeDistance();
    const bool longHair = group == Group::girls;
    // Sizes follow the eye distance. With eyes 96 pixels apart, the girls' ellipse reaches 144
    // pixels to each side and 168 below the eyes; for the other groups it is about 125 and 132.
    // The jaw polygon is united with it so that a long chin is still taken in.
    QPainterPath head;
    head.addEllipse(eyes - QPointF(0, (longHair ? 0.2 : 0.35) * unit), (longHair ? 1.5 : 1.3) * unit,
                    (longHair ? 1.95 : 1.72) * unit);
    QPolygonF jaw;
    for (int index = 0; index <= 16; ++index) {
        jaw << shape[size_t(index)];
    }
    QPainterPath chin;
    chin.addPolygon(jaw);
    chin.closeSubpath();
    return head.united(chin);
}

QPolygonF faceOutline(const FaceShape& shape, double browsRaisedBy)
{
    QPolygonF outline;
    for (int index = 0; index <= 16; ++index) {
        outline << shape[size_t(index)];
    }
    // The brows run backwards, from 26 down to 17, so the outline goes once round the face without
    // crossing itself. Y grows downward, so subtracting raises them.
    for (int index = 26; index >= 17; --index) {
        outline << shape[size_t(index)] - QPointF(0, browsRaisedBy);
    }
    return outline;
}

QPainterPath neck(const FaceShape& shape)
{
    // At an eye distance of 96 the column is about 131 pixels wide and 144 tall, from 58 above the
    // chin point to 86 below it. It is centred between the jaw's ends, so a chin off to one side
    // does not shift it.
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    const double middle = (shape[0].x() + shape[16].x()) / 2;
    QPainterPath column;
    column.addRoundedRect(QRectF(QPointF(middle - 0.68 * unit, shape[8].y() - 0.6 * unit),
                                 QPointF(middle + 0.68 * unit, shape[8].y() + 0.9 * unit)),
                          0.2 * unit, 0.2 * unit);
    return column;
}

FaceShape inFrame(const FittedFace& face)
{
    const QTransform placed = toFrame(face);
    FaceShape shape;
    std::ranges::transform(face.shape, shape.begin(), [&](const QPointF& point) { return placed.map(point); });
    return shape;
}

QImage warpedTo(const FittedFace& face, const FaceShape& target)
{
    const std::vector<QPointF> from = withFrameEdge(FaceFit::headPoints(face.shape), toFrame(face).inverted());
    const std::vector<QPointF> to = withFrameEdge(FaceFit::headPoints(target), QTransform());
    // The mesh is built over the target points, so its triangles tile the output without
    // overlapping; the same indices then pick the matching source triangles.
    return FaceWarp::warp(face.picture, from, to, FaceWarp::delaunay(to), QSize(side, side));
}

// Both shapes are in frame coordinates already, so the edge points are identical in the two lists
// and hold the border still while the head points move.
QImage warpedWithin(const QImage& picture, const FaceShape& from, const FaceShape& target)
{
    const std::vector<QPointF> source = withFrameEdge(FaceFit::headPoints(from), QTransform());
    const std::vector<QPointF> to = withFrameEdge(FaceFit::headPoints(target), QTransform());
    return FaceWarp::warp(picture, source, to, FaceWarp::delaunay(to), QSize(side, side));
}

} // namespace FacePrototype
