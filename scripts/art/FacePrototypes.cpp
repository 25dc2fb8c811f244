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

// What of the frame may hold the group's head and hair, a little beyond where the pictures cut it, and a
// small child's neck below the chin: nothing outside it is taken (the photographs' backgrounds, other
// people, hands and clothes).
Plane headReach(Group group, const FaceShape& shape, double grown)
{
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    const QPointF centre = FacePrototype::headReach(group, shape).boundingRect().center();
    const QPainterPath reach = QTransform::fromTranslate(centre.x(), centre.y())
                                   .scale(grown, grown)
                                   .translate(-centre.x(), -centre.y())
                                   .map(FacePrototype::headReach(group, shape));
    Plane weight = PortraitFilters::pathMask(reach, QSize(FacePrototype::side, FacePrototype::side), int(0.2 * unit));
    const Plane neck = PortraitFilters::ellipseMask(FacePrototype::side, FacePrototype::side,
                                                    QPointF(centre.x(), shape[8].y() + 0.35 * unit), 0.8 * unit,
                                                    0.8 * unit, 0.2 * unit);
    std::ranges::transform(weight, neck, weight.begin(), [](float head, float below) { return std::max(head, below); });
    return weight;
}

// Colours counted in coarse bins (16 a channel), blurred over the neighbouring bins so a shade between two
// seen ones still counts, and made a density.
class ColourHistogram {
public:
    void add(float red, float green, float blue) { ++counts[bin(red, green, blue)]; }

    void finish()
    {
        std::array<float, bins> blurred{};
        float total = 0;
        for (int r = 0; r < levels; ++r) {
            for (int g = 0; g < levels; ++g) {
                for (int b = 0; b < levels; ++b) {
                    float sum = 0;
                    for (int dr = -1; dr <= 1; ++dr) {
                        for (int dg = -1; dg <= 1; ++dg) {
                            for (int db = -1; db <= 1; ++db) {
                                const int rr = r + dr, gg = g + dg, bb = b + db;
                                if (std::min({rr, gg, bb}) >= 0 && std::max({rr, gg, bb}) < levels) {
                                    sum += counts[size_t((rr * levels + gg) * levels + bb)];
                                }
                            }
                        }
                    }
                    blurred[size_t((r * levels + g) * levels + b)] = sum;
                    total += sum;
                }
            }
        }
        std::ranges::transform(blurred, counts.begin(), [&](float count) { return total > 0 ? count / total : 0.f; });
    }

    float density(float red, float green, float blue) const { return counts[bin(red, green, blue)]; }

private:
    static constexpr int levels = 16;
    static constexpr size_t bins = size_t(levels) * levels * levels;
    static size_t bin(float red, float green, float blue)
    {
        const auto level = [](float value) { return std::clamp(int(value * levels), 0, levels - 1); };
        return size_t((level(red) * levels + level(green)) * levels + level(blue));
    }
    std::array<float, bins> counts{};
};

// Where a photograph laid on the group's mean shape shows its child's head, hair and neck rather than what
// is behind or below them: within the head's reach, each colour judged by how often it is seen on the head
// (the face inside its jaw, the hair over the forehead) against how often around it (the frame beyond the
// reach: backdrop, clothes, other people). The group's mean of these is its prototype's outline, which so
// follows the hair instead of a drawn oval.
Plane headAndHair(const Planes& photograph, Group group, const FaceShape& shape)
{
    const FittedFace face{QImage(), shape, true};
    const double unit = face.eyeDistance();
    const QSize frame(FacePrototype::side, FacePrototype::side);
    const QPolygonF inner = FacePrototype::faceOutline(shape, 0.2 * unit);
    QPainterPath surely;
    surely.addPolygon(inner);
    surely.closeSubpath();
    const double brows = std::min(shape[19].y(), shape[24].y());
    const QPointF foreheadCentre((shape[17].x() + shape[26].x()) / 2, brows - 0.6 * unit);
    surely.addEllipse(foreheadCentre, (shape[25].x() - shape[18].x()) / 2, 0.45 * unit);
    const Plane head = PortraitFilters::pathMask(surely.simplified(), frame, int(0.1 * unit));
    QPainterPath faceOnly;
    faceOnly.addPolygon(inner);
    faceOnly.closeSubpath();
    const Plane skin = PortraitFilters::pathMask(faceOnly, frame, 0);
    const Plane reach = headReach(group, shape, 1.2);
    const Plane around = headReach(group, shape, 1.4);

    ColourHistogram onHead, onSkin, offHead;
    for (size_t index = 0; index < photograph.size(); ++index) {
        if (photograph.alpha[index] < 0.99f) {
            continue;
        }
        if (head[index] > 0.99f) {
            onHead.add(photograph.red[index], photograph.green[index], photograph.blue[index]);
        } else if (around[index] < 0.01f) {
            offHead.add(photograph.red[index], photograph.green[index], photograph.blue[index]);
        }
        if (skin[index] > 0.5f) {
            onSkin.add(photograph.red[index], photograph.green[index], photograph.blue[index]);
        }
    }
    onHead.finish();
    onSkin.finish();
    offHead.finish();
    // Below the jaw only skin is the neck: hair there is another person's, or a collar's shadow.
    const double neckFrom = shape[8].y() - 0.3 * unit;
    Plane result(photograph.size(), 0.f);
    for (size_t index = 0; index < result.size(); ++index) {
        if (reach[index] <= 0.f) {
            continue;
        }
        const bool belowJaw = double(index / size_t(FacePrototype::side)) > neckFrom && head[index] < 0.5f;
        const float on = (belowJaw ? onSkin : onHead)
                             .density(photograph.red[index], photograph.green[index], photograph.blue[index]);
        const float off = offHead.density(photograph.red[index], photograph.green[index], photograph.blue[index]);
        // A colour seen on neither side is most often the backdrop showing through the hair's edge.
        const float share = on + off > 0 ? on / (on + off) : 0.25f;
        result[index] = std::max(head[index], reach[index] * std::clamp(3 * (share - 0.5f) + 0.5f, 0.f, 1.f));
    }
    // A pixel's own noise decides nothing: what is head is a region a few pixels across. Past the smoothing,
    // what is more head than not is taken whole, so the outline's colours are the hair's and not a blend of
    // it with the backdrop.
    result =
        PortraitFilters::boxFilter(result, FacePrototype::side, FacePrototype::side, std::max(1, int(0.08 * unit)));
    std::ranges::transform(result, result.begin(),
                           [](float share) { return std::clamp((share - 0.3f) / 0.4f, 0.f, 1.f); });
    return result;
}

// The prototype's outline from the share of its photographs that show head or hair at each pixel, edged as
// sharply as a photograph's hair against its backdrop (the photographs' outlines part over a wide band;
// faded across all of it, the hair would be smoke), and with a small child's neck below the chin, as wide
// as a child's, where the photographs' collars and chins mostly hide it. A boy's head is where over half
// the boys' is; a girl's hair reaches where a third of the girls' does, as long hair beside the cheeks is
// what tells a small girl, and only some of them have it.
Plane outline(const Plane& share, Group group, const FaceShape& shape)
{
    const float enough = group == Group::girls ? 0.25f : 0.5f;
    constexpr int side = FacePrototype::side;
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    Plane inside =
        PortraitFilters::boxFilter(PortraitFilters::boxFilter(share, side, side, std::max(1, int(0.1 * unit))), side,
                                   side, std::max(1, int(0.1 * unit)));
    std::ranges::transform(inside, inside.begin(), [&](float value) { return value > enough ? 1.f : 0.f; });
    const Plane neckMask = PortraitFilters::pathMask(FacePrototype::neck(shape), QSize(side, side), 0);
    std::ranges::transform(inside, neckMask, inside.begin(),
                           [](float head, float below) { return std::max(head, below); });
    return PortraitFilters::boxFilter(inside, side, side, std::max(1, int(0.03 * unit)));
}

// The prototype's neck as a small child's: smooth skin in the face's own tone, in the chin's shadow just
// below it and rounding into shade at its sides. The photographs' necks are mostly collars, other people's
// hands and the chin's own edge, which averaged leave a textured column; the face above the jaw keeps the
// average, meeting the neck along a soft line as a jaw meets its shadow.
void paintNeck(Planes& picture, const FaceShape& shape)
{
    constexpr int side = FacePrototype::side;
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    QPolygonF jaw;
    for (int index = 0; index <= 16; ++index) {
        jaw << shape[size_t(index)];
    }
    QPainterPath cheeks;
    cheeks.addPolygon(QTransform()
                          .translate(shape[30].x(), shape[30].y())
                          .scale(0.6, 0.6)
                          .translate(-shape[30].x(), -shape[30].y())
                          .map(jaw));
    const PortraitFilters::ColourStatistics skin =
        PortraitFilters::statistics(picture, PortraitFilters::pathMask(cheeks, QSize(side, side), 0));
    QPainterPath face;
    face.addPolygon(jaw);
    face.closeSubpath();
    const Plane aboveJaw = PortraitFilters::pathMask(face, QSize(side, side), std::max(1, int(0.06 * unit)));
    const Plane column =
        PortraitFilters::pathMask(FacePrototype::neck(shape), QSize(side, side), std::max(1, int(0.05 * unit)));
    const double middle = (shape[0].x() + shape[16].x()) / 2;
    Plane* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (int y = 0; y < side; ++y) {
        // Darkest where the chin shades it, lighter lower down.
        const double below = std::clamp((y - shape[8].y()) / (0.6 * unit), 0.0, 1.0);
        const double chinShadow = 0.72 + 0.16 * below;
        for (int x = 0; x < side; ++x) {
            const size_t index = size_t(y) * size_t(side) + size_t(x);
            const float neck = column[index] * (1 - aboveJaw[index]);
            if (neck <= 0) {
                continue;
            }
            const double across = (x - middle) / (0.68 * unit);
            const float light = float(chinShadow * (1 - 0.18 * across * across));
            for (size_t channel = 0; channel < 3; ++channel) {
                float& value = (*planes[channel])[index];
                value += neck * (skin.mean[channel] * light - value);
            }
        }
    }
}

// The face seen in a mirror: a face's two halves are alike, and its mirror image is as good a sample of the
// group's shape as itself, so the mean shape is as even as a face. Only the shape: a mirrored texture
// averaged with its own photograph folds every strand and parting of the hair into a symmetric pattern.
FittedFace mirrored(const FittedFace& face)
{
    FittedFace mirror{face.picture.mirrored(true, false), {}, face.detected};
    for (size_t index = 0; index < mirror.shape.size(); ++index) {
        const QPointF point = face.shape[size_t(FacePrototype::mirroredPoint[index])];
        mirror.shape[index] = QPointF(face.picture.width() - point.x(), point.y());
    }
    return mirror;
}

// Where the prototype's grain may come back in full: the hair, all but the face inside its jaw and up over
// the brows, and the eyes and brows, whose lashes and hairs are as fine; not the plain skin between.
Plane grainNotSkin(const FaceShape& shape)
{
    const double unit = FittedFace{QImage(), shape, true}.eyeDistance();
    QPainterPath skin;
    skin.addPolygon(FacePrototype::faceOutline(shape, 0.4 * unit));
    skin.closeSubpath();
    Plane hair = PortraitFilters::pathMask(skin, QSize(FacePrototype::side, FacePrototype::side), int(0.2 * unit));
    std::ranges::transform(hair, hair.begin(), [](float inside) { return 1 - inside; });
    for (const auto& [first, last] : {std::pair{36, 41}, std::pair{42, 47}, std::pair{17, 21}, std::pair{22, 26}}) {
        QPolygonF points;
        for (int index = first; index <= last; ++index) {
            points << shape[size_t(index)];
        }
        const QRectF bounds = points.boundingRect();
        const Plane feature =
            PortraitFilters::ellipseMask(FacePrototype::side, FacePrototype::side, bounds.center(),
                                         0.7 * bounds.width(), std::max(0.7 * bounds.height(), 0.2 * unit), 0.1 * unit);
        std::ranges::transform(hair, feature, hair.begin(), [](float a, float b) { return std::max(a, b); });
    }
    return hair;
}

// The share of photographs showing head or hair at each pixel, made even across the face's middle: the
// outline is as even as the mean shape, while the hair inside it keeps the photographs' own fall.
Plane evenAcross(const Plane& share)
{
    constexpr int side = FacePrototype::side;
    Plane even(share.size());
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const size_t row = size_t(y) * size_t(side);
            even[row + size_t(x)] = (share[row + size_t(x)] + share[row + size_t(side - 1 - x)]) / 2;
        }
    }
    return even;
}

bool writePrototype(const QDir& output, Group group, const std::vector<FittedFace>& faces)
{
    const QString stem = FacePrototype::fileStem(group);
    if (int(faces.size()) < fewestPhotographs) {
        std::fprintf(stderr, "%s: %zu photographs, fewer than %d\n", qPrintable(stem), faces.size(), fewestPhotographs);
        return false;
    }
    FaceShape mean{};
    for (const FittedFace& face : faces) {
        const FaceShape placed = FacePrototype::inFrame(face), mirror = FacePrototype::inFrame(mirrored(face));
        for (size_t index = 0; index < mean.size(); ++index) {
            mean[index] += (placed[index] + mirror[index]) / double(2 * faces.size());
        }
    }
    std::vector<Planes> warped;
    std::vector<Plane> weights;
    for (const FittedFace& face : faces) {
        warped.push_back(Planes::from(FacePrototype::warpedTo(face, mean)));
        Plane weight = headAndHair(warped.back(), group, mean);
        std::ranges::transform(weight, warped.back().alpha, weight.begin(), std::multiplies<>());
        weights.push_back(std::move(weight));
    }
    Planes average = TexturePyramid::averageKeepingGrain(warped, weights, grainNotSkin(mean), bands);
    average.alpha = outline(evenAcross(average.alpha), group, mean);
    paintNeck(average, mean);
    QSaveFile shapeFile(output.filePath(stem + ".json"));
    const bool written = average.toImage().save(output.filePath(stem + ".png")) &&
                         shapeFile.open(QIODevice::WriteOnly) &&
                         shapeFile.write(FacePrototype::shapeJson(mean, int(faces.size()))) > 0 && shapeFile.commit();
    std::printf("%s: %zu photographs\n", qPrintable(stem), faces.size());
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
