// Builds the prototype faces the local "Generate" ages a couple's face with: from the photographs of
// ../shared/faces (small children by sex, adults by sex), each group's mean shape and its texture warped
// to that shape and averaged band by band so it keeps the grain of skin and hair. Only these averages are
// written; the photographs themselves stay where they are.
// Usage: corvel_face_prototypes <faces folder> <output folder>
//   reads <faces folder>/{children,adults}/MANIFEST.tsv and the photographs they list; writes
//   <output folder>/<group>.{png,json} for the groups boys, girls, adults, men and women.

#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/LocalBackend/Functions/FacePrototype.h"
#include "Platform/LocalBackend/Functions/TexturePyramid.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <array>
#include <cstdio>
#include <deque>

namespace {

using FacePrototype::Group;
using PortraitFilters::Plane;
using PortraitFilters::Planes;

// No prototype from fewer photographs than this: in an average of so many faces nobody is recognised.
constexpr int fewestPhotographs = 8;
constexpr int bands = 5;

// Where the crops' own alignment puts the face, for the few the detector misses.
const QRectF alignedFaceBox(75, 75, 298, 298);

struct Photograph {
    QString file;
    Group group;
};

// The photographs a MANIFEST.tsv lists, with the group its sex column puts each in.
std::vector<Photograph> manifest(const QDir& folder, bool children)
{
    std::vector<Photograph> photographs;
    QFile file(folder.filePath("MANIFEST.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s cannot be read\n", qPrintable(file.fileName()));
        return photographs;
    }
    QTextStream lines(&file);
    const QStringList header = lines.readLine().split('\t');
    const qsizetype sexColumn = header.indexOf(QStringLiteral("sex"));
    while (!lines.atEnd()) {
        const QStringList fields = lines.readLine().split('\t');
        if (sexColumn < 0 || fields.size() <= sexColumn) {
            continue;
        }
        const bool male = fields[sexColumn].startsWith('M');
        const Group group = children ? (male ? Group::boys : Group::girls) : (male ? Group::men : Group::women);
        photographs.push_back({folder.filePath(fields[0]), group});
    }
    return photographs;
}

// The photograph with its alignment's black corners made transparent: black reaching in from the edge.
QImage withoutAlignmentCorners(const QImage& photograph)
{
    QImage picture = photograph.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width(), height = picture.height();
    const auto black = [&](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return qAlpha(pixel) > 0 && std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 12;
    };
    std::deque<QPoint> open;
    for (int x = 0; x < width; ++x) {
        open.emplace_back(x, 0);
        open.emplace_back(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        open.emplace_back(0, y);
        open.emplace_back(width - 1, y);
    }
    while (!open.empty()) {
        const QPoint at = open.front();
        open.pop_front();
        if (at.x() < 0 || at.y() < 0 || at.x() >= width || at.y() >= height || !black(at.x(), at.y())) {
            continue;
        }
        picture.setPixel(at, qRgba(0, 0, 0, 0));
        open.insert(open.end(), {at + QPoint(1, 0), at - QPoint(1, 0), at + QPoint(0, 1), at - QPoint(0, 1)});
    }
    // The JPEG's ringing along the corners' edge goes with them.
    Plane covered(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            covered[size_t(y) * size_t(width) + size_t(x)] = qAlpha(picture.pixel(x, y)) > 0 ? 1.f : 0.f;
        }
    }
    const Plane inside = PortraitFilters::boxFilter(covered, width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (inside[size_t(y) * size_t(width) + size_t(x)] < 0.999f) {
                picture.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return picture;
}

std::optional<FittedFace> fitted(const QString& file, FaceDetector& detector, FaceLandmarks& landmarks)
{
    const QImage photograph(file);
    if (photograph.isNull()) {
        std::fprintf(stderr, "%s cannot be read\n", qPrintable(file));
        return std::nullopt;
    }
    const QImage upright = photograph.convertToFormat(QImage::Format_RGB32);
    QRectF box = alignedFaceBox;
    bool detected = false;
    if (const auto faces = detector.detectFaces(upright); faces && !faces->empty()) {
        const auto largest = std::ranges::max_element(*faces, {}, [](const FaceObservation& face) {
            return face.boundingBox.width() * face.boundingBox.height();
        });
        const QRectF found = largest->boundingBox;
        box = QRectF(found.x() * upright.width(), (1.0 - found.y() - found.height()) * upright.height(),
                     found.width() * upright.width(), found.height() * upright.height());
        detected = true;
    }
    const auto shape = landmarks.fitShape(upright, box);
    if (!shape) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(shape.error().localizedDescription()));
        return std::nullopt;
    }
    return FittedFace{withoutAlignmentCorners(photograph), *shape, detected};
}

double brightnessAround(const QImage& picture, QPointF centre, int radius)
{
    double sum = 0;
    int count = 0;
    for (int y = int(centre.y()) - radius; y <= int(centre.y()) + radius; ++y) {
        for (int x = int(centre.x()) - radius; x <= int(centre.x()) + radius; ++x) {
            if (picture.valid(x, y)) {
                sum += qGray(picture.pixel(x, y));
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : 0;
}

// Whether an adult's photograph shows the face from the front, evenly lit and with open eyes: the nose's tip
// midway between the jaw's ends, both cheeks alike in brightness. The data set's adults are not chosen; a
// turned or half-lit face would smear the average.
bool frontalAndEvenlyLit(const FittedFace& face)
{
    const FaceShape& s = face.shape;
    const double across = s[16].x() - s[0].x();
    const double noseAt = across > 0 ? (s[30].x() - s[0].x()) / across : 0;
    const double unit = face.eyeDistance();
    const double left = brightnessAround(face.picture, (s[2] + s[31]) / 2, int(0.15 * unit));
    const double right = brightnessAround(face.picture, (s[14] + s[35]) / 2, int(0.15 * unit));
    const double balance = std::min(left, right) / std::max({left, right, 1.0});
    return face.detected && std::abs(noseAt - 0.5) < 0.08 && balance > 0.7 && face.eyeOpenness() > 0.17;
}

// What of the frame is the group's head and hair, a little beyond where the pictures cut it, and the top of
// its neck: the averages take nothing else (the photographs' backgrounds, other people, hands and clothes lie
// outside it or are not kept by the app).
Plane headWeight(Group group, const FaceShape& shape)
{
    const FittedFace face{QImage(), shape, true};
    const double unit = face.eyeDistance();
    const QPointF centre = FacePrototype::headReach(group, shape).boundingRect().center();
    const QPainterPath reach = QTransform::fromTranslate(centre.x(), centre.y())
                                   .scale(1.05, 1.04)
                                   .translate(-centre.x(), -centre.y())
                                   .map(FacePrototype::headReach(group, shape));
    Plane weight = PortraitFilters::pathMask(reach, QSize(FacePrototype::side, FacePrototype::side), int(0.2 * unit));
    const Plane neck = PortraitFilters::ellipseMask(FacePrototype::side, FacePrototype::side,
                                                    QPointF(centre.x(), shape[8].y() + 0.2 * unit), 0.55 * unit,
                                                    0.6 * unit, 0.2 * unit);
    std::ranges::transform(weight, neck, weight.begin(), [](float head, float below) { return std::max(head, below); });
    return weight;
}

// Each point's counterpart on the face's other side, for the mirror image of a face.
constexpr std::array<int, 68> mirroredPoint{16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0,
                                            26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 27, 28, 29, 30, 35, 34, 33,
                                            32, 31, 45, 44, 43, 42, 47, 46, 39, 38, 37, 36, 41, 40, 54, 53, 52,
                                            51, 50, 49, 48, 59, 58, 57, 56, 55, 64, 63, 62, 61, 60, 67, 66, 65};

// The face seen in a mirror: a face's two halves are alike, and its mirror image is as good a sample of the
// group as itself. With both, the prototype is as even as a face, and what one side of a photograph holds
// (another person, a hand) is halved.
FittedFace mirrored(const FittedFace& face)
{
    FittedFace mirror{face.picture.mirrored(true, false), {}, face.detected};
    for (size_t index = 0; index < mirror.shape.size(); ++index) {
        const QPointF point = face.shape[size_t(mirroredPoint[index])];
        mirror.shape[index] = QPointF(face.picture.width() - point.x(), point.y());
    }
    return mirror;
}

bool writePrototype(const QDir& output, Group group, std::vector<FittedFace> faces)
{
    const size_t photographs = faces.size();
    for (size_t index = 0; index < photographs; ++index) {
        faces.push_back(mirrored(faces[index]));
    }
    const QString stem = FacePrototype::fileStem(group);
    if (int(photographs) < fewestPhotographs) {
        std::fprintf(stderr, "%s: %zu photographs, fewer than %d\n", qPrintable(stem), photographs, fewestPhotographs);
        return false;
    }
    FaceShape mean{};
    for (const FittedFace& face : faces) {
        const FaceShape placed = FacePrototype::inFrame(face);
        for (size_t index = 0; index < mean.size(); ++index) {
            mean[index] += placed[index] / double(faces.size());
        }
    }
    const Plane head = headWeight(group, mean);
    std::vector<Planes> warped;
    std::vector<Plane> weights;
    for (const FittedFace& face : faces) {
        warped.push_back(Planes::from(FacePrototype::warpedTo(face, mean)));
        Plane weight = warped.back().alpha;
        std::ranges::transform(weight, head, weight.begin(), std::multiplies<>());
        weights.push_back(std::move(weight));
    }
    Planes average = TexturePyramid::averageKeepingGrain(warped, weights, bands);
    // Where fewer than half the photographs reach (the hair's outer edge, the crown), the prototype fades out.
    std::ranges::transform(average.alpha, average.alpha.begin(),
                           [](float share) { return std::clamp(2 * share, 0.f, 1.f); });
    QSaveFile shapeFile(output.filePath(stem + ".json"));
    const bool written = average.toImage().save(output.filePath(stem + ".png")) &&
                         shapeFile.open(QIODevice::WriteOnly) &&
                         shapeFile.write(FacePrototype::shapeJson(mean, int(photographs))) > 0 && shapeFile.commit();
    std::printf("%s: %zu photographs\n", qPrintable(stem), photographs);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: corvel_face_prototypes <faces folder> <output folder>\n");
        return 2;
    }
    const QDir faces(arguments[1]);
    const QDir output(arguments[2]);
    if (!output.mkpath(".")) {
        std::fprintf(stderr, "%s cannot be made\n", qPrintable(arguments[2]));
        return 1;
    }
    std::vector<Photograph> photographs = manifest(QDir(faces.filePath("children")), true);
    const std::vector<Photograph> adults = manifest(QDir(faces.filePath("adults")), false);
    photographs.insert(photographs.end(), adults.begin(), adults.end());

    DlibFaceDetector detector;
    DlibFaceLandmarks landmarks;
    std::map<Group, std::vector<FittedFace>> groups;
    int leftOut = 0;
    for (const Photograph& photograph : photographs) {
        auto face = fitted(photograph.file, detector, landmarks);
        if (!face) {
            return 1;
        }
        const bool adult = photograph.group == Group::men || photograph.group == Group::women;
        if (adult && !frontalAndEvenlyLit(*face)) {
            ++leftOut;
            continue;
        }
        if (adult) {
            groups[Group::adults].push_back(*face);
        }
        groups[photograph.group].push_back(std::move(*face));
    }
    std::printf("adults left out as turned, unevenly lit or with closed eyes: %d of %zu\n", leftOut, adults.size());
    for (const Group group : {Group::boys, Group::girls, Group::adults, Group::men, Group::women}) {
        if (!writePrototype(output, group, groups[group])) {
            return 1;
        }
    }
    return 0;
}
