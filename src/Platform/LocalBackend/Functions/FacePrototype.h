#pragma once

#include "Platform/LocalBackend/Functions/FaceFit.h"
#include "Platform/LocalBackend/Functions/PortraitFilters.h"

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <array>
#include <optional>

// Prototype faces: the mean shape and the texture of a group of aligned photographs (small boys, small girls,
// adults, adult men, adult women), each averaged from many people so no one of them can be recognised. They
// share one frame, eyes level at the same two places, so a face's difference from one of them can be added to
// another. The prototype program writes them; the local pictures read them from the resources.
namespace FacePrototype {

enum class Group { boys, girls, adults, men, women };

// The frame every prototype and every face compared with one is laid in.
inline constexpr int side = 512;
inline constexpr QPointF leftEye(208, 232);
inline constexpr QPointF rightEye(304, 232);

// Each of a face's points' counterpart on the face's other side, for the face seen in a mirror.
inline constexpr std::array<int, 68> mirroredPoint{16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0,
                                                   26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 27, 28, 29, 30, 35, 34, 33,
                                                   32, 31, 45, 44, 43, 42, 47, 46, 39, 38, 37, 36, 41, 40, 54, 53, 52,
                                                   51, 50, 49, 48, 59, 58, 57, 56, 55, 64, 63, 62, 61, 60, 67, 66, 65};

struct Prototype {
    FaceShape shape;
    // Colour, and in alpha how many of the group's photographs cover each pixel (1: all of them); as a
    // picture for the warp and as planes for the sums.
    QImage picture;
    PortraitFilters::Planes texture;
};

// The file names of a group's prototype, without their folder: "<stem>.png" and "<stem>.json".
QString fileStem(Group group);
// Where the app finds them among its resources.
inline constexpr auto resourceFolder = ":/LocalBackend/Prototypes";

// The group's prototype from the resources, read once and kept.
const Prototype& bundled(Group group);

// The shape as the prototype files store it, and back; nothing for a file that does not hold 68 points.
QByteArray shapeJson(const FaceShape& shape, int photographs);
std::optional<FaceShape> shapeFromJson(const QByteArray& json);

// What of the frame a group's prototype holds round a face of `shape`: the head and its hair, a small boy's
// short hair close round the skull, a small girl's longer hair falling beside her cheeks. The prototype
// program looks for each photograph's head and hair within it; the prototype's own outline lies inside.
QPainterPath headReach(Group group, const FaceShape& shape);

// The face of `shape` along its jaw line and back over its brows, raised by `browsRaisedBy` pixels: what
// the different masks of a face (its skin, its inner face, where its hair begins) are drawn from.
QPolygonF faceOutline(const FaceShape& shape, double browsRaisedBy);

// A small child's neck under a face of `shape`: a column as wide as a child's, from behind the chin down
// past where the clothes begin. A prototype's neck there is plain skin, as the photographs' collars and
// chins mostly hide their own.
QPainterPath neck(const FaceShape& shape);

// The face's shape moved, as a whole, into the frame: its eyes on the frame's eyes.
FaceShape inFrame(const FittedFace& face);

// The face's picture in the frame, bent so that its shape lies on `target` (a shape in the frame): the head
// points around it move with it and the frame's edges stay. Pixels outside the picture are transparent.
QImage warpedTo(const FittedFace& face, const FaceShape& target);
// A picture already in the frame, with its shape `from`, bent onto `target`.
QImage warpedWithin(const QImage& picture, const FaceShape& from, const FaceShape& target);

} // namespace FacePrototype
