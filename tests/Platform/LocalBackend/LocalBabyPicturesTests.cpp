#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/Foundation/Image.h"
#include "Platform/LocalBackend/Functions/AgeTransform.h"
#include "Platform/LocalBackend/Functions/BabyPicture.h"
#include "Platform/LocalBackend/Functions/FamilyPortrait.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/LocalBackend/Functions/ParentColours.h"
#include "Platform/LocalBackend/Functions/ThemedTreatment.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace LocalBabyPicturesTests {
namespace {

QImage fixture(const QString& name)
{
    return QImage(TestPaths::fixture(QStringLiteral("faces/") + name));
}

// A drawn celebrity of the bundled catalogue.
QImage celebrity(const QString& file)
{
    return QImage(QStringLiteral(":/LocalBackend/celebsdb/pictures/") + file);
}

// The real detector and landmark model, as the local backend uses them.
FaceTools realTools()
{
    static const FaceTools tools{std::make_shared<DlibFaceDetector>(), DlibFaceLandmarks::shared()};
    return tools;
}

// The mean of `measure` over a square of pixels `half` either way of `centre`: one pixel may fall on a dark
// strand of fair hair or a freckle.
template <typename Measure> double meanAround(const QImage& picture, QPoint centre, int half, Measure measure)
{
    double sum = 0;
    int samples = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y) {
        for (int x = centre.x() - half; x <= centre.x() + half; ++x) {
            sum += measure(picture.pixelColor(x, y));
            ++samples;
        }
    }
    return sum / samples;
}

FittedFace fitted(const QImage& picture)
{
    const auto face = FaceFit::largestFace(picture, realTools());
    EXPECT_TRUE(face && face->detected);
    return face ? *face : FittedFace{};
}

// The mean difference of the colour channels (0 to 255) inside the oval of the face: between the eyes'
// line a little above the brows and the chin, as wide as the face.
double meanDifferenceInFace(const QImage& a, const QImage& b, const FittedFace& face)
{
    const QPointF eyes = (face.leftEyeCentre() + face.rightEyeCentre()) / 2;
    const double unit = face.eyeDistance();
    const QPointF centre(eyes.x(), (eyes.y() - 0.6 * unit + face.shape[8].y()) / 2);
    const double radiusX = (face.shape[16].x() - face.shape[0].x()) / 2;
    const double radiusY = (face.shape[8].y() - eyes.y() + 0.6 * unit) / 2;
    double total = 0;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const double dx = (x - centre.x()) / radiusX, dy = (y - centre.y()) / radiusY;
            if (dx * dx + dy * dy > 1) {
                continue;
            }
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total +=
                (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))) / 3.0;
            ++count;
        }
    }
    return count ? total / count : 0;
}

// The lower face's ratio (chin below the eyes over the eyes' distance) the landmarks find on photographs of
// small children: the prototypes of the 1- to 6-year-olds measure 1.64 (boys) and 1.75 (girls), and a child
// of a long-faced couple may lie a little past them. A drawn doll's short face or a long adult chin (a beard)
// falls outside.
constexpr std::pair<double, double> smallChildren{1.3, 1.8};

struct ParentPair {
    const char* name;
    QImage (*first)();
    QImage (*second)();
};

void PrintTo(const ParentPair& pair, std::ostream* out)
{
    *out << pair.name;
}

class LocalBabyPicturesTest : public testing::TestWithParam<ParentPair> {};

// GIVEN two parents, photographs or a photograph and a drawn celebrity of the catalogue; WHEN their boy
// and girl are made; THEN each is one child's face, with a small child's proportions measured again on the
// picture, and the two are different children.
TEST_P(LocalBabyPicturesTest, TheBabyIsOneChildWithAChildsProportions)
{
    const FittedFace first = fitted(GetParam().first());
    const FittedFace second = fitted(GetParam().second());

    std::vector<QImage> babies;
    for (const auto tint : {BabyPicture::Variant::boy, BabyPicture::Variant::girl}) {
        const QImage baby = BabyPicture::baby(first, second, tint);
        ASSERT_EQ(baby.size(), QSize(BabyPicture::side, BabyPicture::side));
        const auto faces = realTools().detector->detectFaces(baby);
        ASSERT_TRUE(faces);
        ASSERT_EQ(faces->size(), 1U) << "the app's detector finds one face in the baby";
        const FittedFace child = fitted(baby);
        EXPECT_GE(child.lowerFaceRatio(), smallChildren.first);
        EXPECT_LE(child.lowerFaceRatio(), smallChildren.second);
        babies.push_back(baby);
    }
    // Both are made of the same parents' features; the face's shape, the brows and the colouring differ.
    EXPECT_GE(meanDifferenceInFace(babies[0], babies[1], fitted(babies[0])), 5.0);
}

INSTANTIATE_TEST_SUITE_P(Parents, LocalBabyPicturesTest,
                         testing::Values(ParentPair{"TwoPhotographs", [] { return fixture("astronaut.jpg"); },
                                                    [] { return fixture("grace_hopper.jpg"); }},
                                         ParentPair{"PhotographAndDrawnCelebrity",
                                                    [] { return fixture("astronaut.jpg"); },
                                                    [] { return celebrity("theo-brandvik.png"); }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// GIVEN a photographed parent and each drawn celebrity of the bundled catalogue in turn; WHEN their baby is
// made; THEN the app's detector finds exactly one face in it, with a small child's lower face. The photographs and the
// tints take turns from one celebrity to the next. One loop, so the landmark model is read once.
TEST(DrawnCelebrityBabyTest, EveryCelebrityWithAPhotographGivesABabyWithOneChildsFace)
{
    const FittedFace photographs[] = {fitted(fixture("astronaut.jpg")), fitted(fixture("grace_hopper.jpg"))};
    const QStringList files =
        QDir(QStringLiteral(":/LocalBackend/celebsdb/pictures")).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 24);
    for (qsizetype index = 0; index < files.size(); ++index) {
        SCOPED_TRACE(files[index].toStdString());
        const bool even = index % 2 == 0;
        const FittedFace drawn = fitted(celebrity(files[index]));
        const QImage baby = BabyPicture::baby(photographs[index % 2], drawn,
                                              even ? BabyPicture::Variant::girl : BabyPicture::Variant::boy);
        const auto faces = realTools().detector->detectFaces(baby);
        ASSERT_TRUE(faces);
        ASSERT_EQ(faces->size(), 1U);
        const double ratio = fitted(baby).lowerFaceRatio();
        EXPECT_GE(ratio, smallChildren.first);
        EXPECT_LE(ratio, smallChildren.second);
    }
}

TEST(LocalFamilyPictureTest, IsSquareWithTheCardsCornersLeftToTheBackdrop)
{
    const auto family = FamilyPortrait::family(fixture("astronaut.jpg"), celebrity("theo-brandvik.png"), std::nullopt,
                                               BabyPicture::Variant::girl, realTools());
    ASSERT_TRUE(family);
    ASSERT_EQ(family->size(), QSize(FamilyPortrait::familySide, FamilyPortrait::familySide));
    // The result card lays its watermark in the top right corner and the parents' circles on the middle
    // of the bottom edge: there only the smooth backdrop shows.
    const int side = family->width();
    for (const QRect area :
         {QRect(side * 3 / 4, 0, side / 4, side / 8), QRect(side / 4, side * 7 / 8, side / 2, side / 8)}) {
        const QImage part = family->copy(area).convertToFormat(QImage::Format_Grayscale8);
        double sum = 0, squares = 0;
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const double value = part.constScanLine(y)[x];
                sum += value;
                squares += value * value;
            }
        }
        const double count = double(part.width()) * part.height();
        EXPECT_LT(std::sqrt(squares / count - (sum / count) * (sum / count)), 12.0);
    }
}

// GIVEN two parents; WHEN their family picture is made; THEN below each head there is a body in clothes,
// not the backdrop, and the bodies fade into the backdrop before the bottom edge.
TEST(LocalFamilyPictureTest, ParentsAndBabyHaveShoulders)
{
    const auto family = FamilyPortrait::family(fixture("astronaut.jpg"), fixture("grace_hopper.jpg"), std::nullopt,
                                               BabyPicture::Variant::boy, realTools());
    ASSERT_TRUE(family);
    const double side = family->width();
    const auto difference = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const auto& [name, x, y] : {std::tuple{"first parent", 0.2, 0.72}, std::tuple{"second parent", 0.8, 0.74},
                                     std::tuple{"baby", 0.5, 0.78}}) {
        SCOPED_TRACE(name);
        const QColor body = family->pixelColor(int(x * side), int(y * side));
        const QColor bottom = family->pixelColor(int(x * side), int(0.95 * side));
        EXPECT_GT(difference(body, bottom), 100);
    }
}

struct FamilyCase {
    const char* name;
    const char* first;
    const char* second;
    BabyPicture::Variant tint;
};

void PrintTo(const FamilyCase& family, std::ostream* out)
{
    *out << family.name;
}

class LocalFamilyBabyTest : public testing::TestWithParam<FamilyCase> {};

// GIVEN two parents and their baby's picture; WHEN their family picture is made from it; THEN the baby's
// face is found in front between the parents, where the family places it, its eyes level with its face's
// upper half: the baby is set by where it was drawn, not by landmarks found again on it, which can miss a
// drawn child's face by half a face.
TEST_P(LocalFamilyBabyTest, TheBabysFaceIsWholeBetweenItsParents)
{
    const QImage first = fixture(GetParam().first);
    const QImage second = fixture(GetParam().second);
    const auto baby = BabyPicture::baby(first, second, GetParam().tint, realTools());
    ASSERT_TRUE(baby);
    const auto family = FamilyPortrait::family(first, second, *baby, GetParam().tint, realTools());
    ASSERT_TRUE(family);
    const auto faces = realTools().detector->detectFaces(*family);
    ASSERT_TRUE(faces);
    // Boxes are in fractions of the picture, y up from its bottom edge.
    const auto middle = std::ranges::find_if(
        *faces, [](const FaceObservation& face) { return std::abs(face.boundingBox.center().x() - 0.5) < 0.06; });
    ASSERT_NE(middle, faces->end()) << "no face in front between the parents";
    // The face's box reaches from about the brows to the chin; the family sets the eyes at 0.58.
    const double top = 1 - middle->boundingBox.bottom(), bottom = 1 - middle->boundingBox.top();
    EXPECT_GT(top, 0.46);
    EXPECT_LT(top, 0.6);
    EXPECT_GT(bottom, 0.66);
}

INSTANTIATE_TEST_SUITE_P(Couples, LocalFamilyBabyTest,
                         testing::Values(FamilyCase{"BoyOfTwoPhotographs", "astronaut.jpg", "grace_hopper.jpg",
                                                    BabyPicture::Variant::boy},
                                         FamilyCase{"GirlOfASmilingCouple", "../couples/young_woman.jpg",
                                                    "../couples/smiling_man.jpg", BabyPicture::Variant::girl}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// GIVEN a portrait whose frame cuts off the top of a bald head; WHEN the head is cut out (for the family and
// the themed pictures); THEN the head is rounded off below the frame, not cut along it: near the top, the
// cut-out is opaque over the middle of the head and clear toward its sides.
TEST(LocalHeadCutoutTest, AHeadTheFrameCutsOffIsRoundedInsteadOfCutStraight)
{
    const FittedFace face = fitted(fixture("../couples/smiling_man.jpg"));
    constexpr double eyeDistance = 84;
    const FamilyPortrait::Cutout cutout = FamilyPortrait::headCutout(face, eyeDistance);
    const QImage& picture = cutout.picture;
    const int middle = int(cutout.eyesAt.x());
    const auto opacity = [&](int x, int y) { return qAlpha(picture.pixel(x, y)) / 255.0; };
    int top = 0;
    while (top < int(cutout.eyesAt.y()) && opacity(middle, top) < 0.5) {
        ++top;
    }
    ASSERT_LT(top, cutout.eyesAt.y() - 0.6 * eyeDistance) << "the head's top is kept";
    const int row = top + int(0.1 * eyeDistance);
    EXPECT_GT(opacity(middle, row), 0.7);
    for (const int side : {-1, 1}) {
        EXPECT_LT(opacity(middle + side * int(0.85 * eyeDistance), row), 0.3) << "side " << side;
    }
}

// GIVEN a portrait with something dark beside the head, apart from its hair (a sign's letter, a leaf); WHEN
// the head is cut out; THEN that is left out with the backdrop, and the hair on the head is kept.
TEST(LocalHeadCutoutTest, WhatStandsApartFromTheHeadIsLeftOut)
{
    // On a wider backdrop of its own blue, so the frame is far from the head on both sides.
    const QImage portrait = fixture("../couples/man_with_glasses.jpg");
    QImage picture(portrait.width() * 2, portrait.height(), QImage::Format_RGB32);
    picture.fill(portrait.pixelColor(4, portrait.height() / 3));
    QPainter(&picture).drawImage(portrait.width() / 2, 0, portrait);
    const FittedFace face = fitted(picture);
    // Along the eyes' line, past the face: where the cut-out lays it, level with the eyes.
    const QPointF beside =
        (face.leftEyeCentre() + face.rightEyeCentre()) / 2 + 1.3 * (face.rightEyeCentre() - face.leftEyeCentre());
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 30, 25));
        const double radius = 0.08 * face.eyeDistance();
        painter.drawEllipse(beside, radius, radius);
    }
    constexpr double eyeDistance = 84;
    const FamilyPortrait::Cutout cutout =
        FamilyPortrait::headCutout(FittedFace{picture, face.shape, true}, eyeDistance);
    const auto opacityAt = [&](double across, double down) {
        return qAlpha(cutout.picture.pixel((cutout.eyesAt + QPointF(across, down) * eyeDistance).toPoint())) / 255.0;
    };
    EXPECT_LT(opacityAt(1.3, 0), 0.1) << "the dark spot beside the head";
    EXPECT_GT(opacityAt(0, -1.0), 0.7) << "the hair on the head";
}

// GIVEN a portrait in a suit whose collar rises beside the jaw; WHEN the head is cut out; THEN the collar is
// left out beside the chin, where the portrait paints its own neck and clothes, and the chin itself is kept.
TEST(LocalHeadCutoutTest, TheCollarBesideTheJawIsLeftOut)
{
    const FittedFace face = fitted(fixture("astronaut.jpg"));
    constexpr double eyeDistance = 84;
    const FamilyPortrait::Cutout cutout = FamilyPortrait::headCutout(face, eyeDistance);
    const double chin = cutout.eyesAt.y() + face.lowerFaceRatio() * eyeDistance;
    const auto opacity = [&](double across, double y) {
        return qAlpha(cutout.picture.pixel(int(cutout.eyesAt.x() + across * eyeDistance), int(y))) / 255.0;
    };
    EXPECT_GT(opacity(0, chin - 0.2 * eyeDistance), 0.9) << "the chin";
    for (const double across : {-1.0, 1.0}) {
        EXPECT_LT(opacity(across, chin), 0.2) << "beside the jaw, " << across;
    }
}

// GIVEN a child's face whose hair reaches almost to the top of the picture (a couple with a long face);
// WHEN its head's outline is closed and rounded; THEN the outline stays apart from the edge: no strand of
// hair joins the crown to the picture's top.
TEST(LocalBabyPictureTest, AHeadNearThePicturesTopStaysApartFromIt)
{
    for (const auto variant : {BabyPicture::Variant::boy, BabyPicture::Variant::girl}) {
        FaceShape shape = FacePrototype::bundled(variant == BabyPicture::Variant::boy ? FacePrototype::Group::boys
                                                                                      : FacePrototype::Group::girls)
                              .shape;
        const QImage untouched = BabyPicture::figureMask(variant, shape);
        int crown = 0;
        while (crown < untouched.height() && qAlpha(untouched.pixel(untouched.width() / 2, crown)) < 128) {
            ++crown;
        }
        ASSERT_GT(crown, 20) << "the prototype's crown lies below the top";
        // Up until the crown lies a little more than the outline's rounding below the top.
        for (QPointF& point : shape) {
            point.ry() -= crown - 20;
        }
        const QImage mask = BabyPicture::figureMask(variant, shape);
        int joined = 0;
        for (int x = 0; x < mask.width(); ++x) {
            joined += qAlpha(mask.pixel(x, 0)) > 64 ? 1 : 0;
        }
        EXPECT_EQ(joined, 0) << (variant == BabyPicture::Variant::boy ? "boy" : "girl");
    }
}

TEST(LocalThemedPictureTest, SetsTheFacesIntoTheThemesScene)
{
    const auto picture = ThemedTreatment::render("royal-portrait", "Royal Portrait",
                                                 {fixture("grace_hopper.jpg"), fixture("astronaut.jpg")}, realTools());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(ThemedTreatment::outputSide, ThemedTreatment::outputSide));
    const auto faces = realTools().detector->detectFaces(*picture);
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->size(), 2U);
}

// GIVEN a fair-haired parent photographed before a black room; WHEN the child of two such pictures is made;
// THEN the child's hair is fair like the parent's, not the black of the room behind them.
TEST(LocalBabyPictureTest, AFairHairedParentBeforeADarkBackdropGivesAFairHairedChild)
{
    QImage parent = fixture("astronaut.jpg").convertToFormat(QImage::Format_RGB32);
    const FittedFace face = fitted(parent);
    // Everything above the hair and both top corners black.
    const int hairTop = int(face.leftEyeCentre().y() - 1.6 * face.eyeDistance());
    {
        QPainter painter(&parent);
        painter.fillRect(QRect(0, 0, parent.width(), hairTop), Qt::black);
        painter.fillRect(QRect(0, 0, parent.width() / 5, parent.height() / 3), Qt::black);
        painter.fillRect(QRect(parent.width() * 4 / 5, 0, parent.width() / 5, parent.height() / 3), Qt::black);
    }
    const FittedFace darkRoom = fitted(parent);
    const QImage baby = BabyPicture::baby(darkRoom, darkRoom, BabyPicture::Variant::boy);
    const FittedFace child = fitted(baby);
    const QPoint crown =
        ((child.leftEyeCentre() + child.rightEyeCentre()) / 2 - QPointF(0, 1.3 * child.eyeDistance())).toPoint();
    EXPECT_GT(meanAround(baby, crown, 4, [](QColor colour) { return colour.valueF(); }), 0.35);
}

// GIVEN a parent in colour and a parent in a black-and-white photograph; WHEN their boy is made; THEN his skin
// has the coloured parent's warmth instead of the grey of a mixture with a picture that has no colour.
TEST(LocalBabyPictureTest, ABlackAndWhiteParentLeavesTheChildTheOtherParentsColouring)
{
    const FittedFace coloured = fitted(fixture("grace_hopper.jpg"));
    const FittedFace monochrome = fitted(fixture("astronaut.jpg").convertToFormat(QImage::Format_Grayscale8));
    // Either parent may be the one in colour.
    for (const bool colouredFirst : {true, false}) {
        const QImage baby = colouredFirst ? BabyPicture::baby(coloured, monochrome, BabyPicture::Variant::boy)
                                          : BabyPicture::baby(monochrome, coloured, BabyPicture::Variant::boy);
        const FittedFace child = fitted(baby);
        const QPoint cheek = (child.leftEyeCentre() + QPointF(0, 0.8 * child.eyeDistance())).toPoint();
        EXPECT_GT(meanAround(baby, cheek, 4, [](QColor colour) { return colour.hsvSaturationF(); }), 0.4)
            << (colouredFirst ? "colour first" : "colour second");
    }
}

// GIVEN a fair couple's photographs, once as taken and once taken in dim light (every channel at 60 %); WHEN
// their boy is made from each; THEN his cheek is about as bright from the dim photographs as from the others,
// the light not read as a darker skin.
TEST(LocalBabyPictureTest, ADimPhotographOfAFairCoupleGivesAFairChild)
{
    const auto cheekBrightness = [](const QImage& baby) {
        const FittedFace child = fitted(baby);
        const QPoint cheek = (child.leftEyeCentre() + QPointF(0, 0.8 * child.eyeDistance())).toPoint();
        return meanAround(baby, cheek, 4, [](QColor colour) { return colour.valueF(); });
    };
    const auto dim = [](QImage picture) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                line[x] = qRgb(qRed(line[x]) * 6 / 10, qGreen(line[x]) * 6 / 10, qBlue(line[x]) * 6 / 10);
            }
        }
        return picture;
    };
    const QImage mother = QImage(TestPaths::fixture(QStringLiteral("couples/young_woman.jpg")));
    const QImage father = QImage(TestPaths::fixture(QStringLiteral("couples/man_with_glasses.jpg")));
    const double lit = cheekBrightness(BabyPicture::baby(fitted(mother), fitted(father), BabyPicture::Variant::boy));
    const double inDimLight =
        cheekBrightness(BabyPicture::baby(fitted(dim(mother)), fitted(dim(father)), BabyPicture::Variant::boy));
    EXPECT_NEAR(inDimLight, lit, 0.06);
}

// The mean colour of a face's cheeks, below each eye.
std::array<double, 3> cheekColour(const QImage& picture, const FittedFace& face)
{
    std::array<double, 3> sum{};
    int samples = 0;
    for (const QPointF eye : {face.leftEyeCentre(), face.rightEyeCentre()}) {
        const QPoint cheek = (eye + QPointF(0, 0.8 * face.eyeDistance())).toPoint();
        const int half = std::max(2, int(0.08 * face.eyeDistance()));
        for (int y = cheek.y() - half; y <= cheek.y() + half; ++y) {
            for (int x = cheek.x() - half; x <= cheek.x() + half; ++x) {
                const QColor colour = picture.pixelColor(x, y);
                sum[0] += colour.redF();
                sum[1] += colour.greenF();
                sum[2] += colour.blueF();
                ++samples;
            }
        }
    }
    for (double& channel : sum) {
        channel /= samples;
    }
    return sum;
}

// GIVEN a fair parent, or a dark one photographed in good light, as the child's both parents; WHEN their boy
// and girl are made; THEN the child's cheeks are about as light as the parent's: a fair parent's child is not
// the brown of the children the prototypes were averaged from, and a dark parent's skin is not taken for a
// fair one's in shade and lightened.
TEST(LocalBabyPictureTest, TheChildsSkinIsAsLightAsItsParents)
{
    for (const char* name : {"man_with_glasses.jpg", "smiling_man.jpg"}) {
        const QImage photograph(TestPaths::fixture(QStringLiteral("couples/%1").arg(QLatin1StringView(name))));
        const FittedFace parent = fitted(photograph);
        const std::array<double, 3> parentSkin = cheekColour(photograph, parent);
        for (const auto tint : {BabyPicture::Variant::boy, BabyPicture::Variant::girl}) {
            SCOPED_TRACE(std::string(name) + (tint == BabyPicture::Variant::boy ? " boy" : " girl"));
            const QImage baby = BabyPicture::baby(parent, parent, tint);
            const std::array<double, 3> childSkin = cheekColour(baby, fitted(baby));
            for (size_t channel = 0; channel < 3; ++channel) {
                EXPECT_GT(childSkin[channel], parentSkin[channel] - 0.05) << "channel " << channel;
                EXPECT_LT(childSkin[channel], parentSkin[channel] + 0.15) << "channel " << channel;
            }
        }
    }
}

// GIVEN a parent whose eyes a smile half shuts and a parent with open eyes; WHEN their boy and girl are made;
// THEN the child's eyes are open, the whites showing softly beside the irises, instead of the slits stretched
// to a child's eyes.
TEST(LocalBabyPictureTest, AParentsHalfShutEyesGiveTheChildTheOtherParentsOpenEyes)
{
    const FittedFace smiling = fitted(QImage(TestPaths::fixture(QStringLiteral("couples/young_woman.jpg"))));
    const FittedFace openEyed = fitted(fixture("astronaut.jpg"));
    ASSERT_LT(smiling.eyeOpenness(), 0.2);
    ASSERT_GE(openEyed.eyeOpenness(), 0.28);
    // The boy has the open-eyed parent second, the girl first.
    for (const auto tint : {BabyPicture::Variant::boy, BabyPicture::Variant::girl}) {
        const QImage baby = tint == BabyPicture::Variant::boy ? BabyPicture::baby(smiling, openEyed, tint)
                                                              : BabyPicture::baby(openEyed, smiling, tint);
        const FittedFace child = fitted(baby);
        EXPECT_GE(child.eyeOpenness(), 0.25) << "open as the open-eyed parent's, not the smile's slits";
        std::vector<double> values;
        for (const int firstPoint : {36, 42}) {
            QPolygonF eye;
            for (int index = firstPoint; index < firstPoint + 6; ++index) {
                eye << child.shape[size_t(index)];
            }
            const QRect bounds = eye.boundingRect().toAlignedRect();
            for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                for (int x = bounds.left(); x <= bounds.right(); ++x) {
                    if (eye.containsPoint(QPointF(x, y), Qt::OddEvenFill)) {
                        values.push_back(baby.pixelColor(x, y).valueF());
                    }
                }
            }
        }
        ASSERT_FALSE(values.empty());
        std::ranges::sort(values);
        // The whites show beside the iris, in the soft light of a child's photograph, not pasted on white.
        const double whites = values[values.size() * 9 / 10], iris = values[values.size() / 10];
        EXPECT_GT(whites - iris, 0.12) << "the brightest tenth of the eyes against the darkest";
        EXPECT_LT(whites, 0.85) << "the brightest tenth of the eyes";
    }
}

// The photograph with the red and blue of its irises swapped, so brown eyes come out blue, as light as they
// were: over each eye's outline, where the pixel is darker than the whites.
QImage withBlueEyes(const FittedFace& face)
{
    QImage picture = face.picture.convertToFormat(QImage::Format_RGB32);
    for (const int firstPoint : {36, 42}) {
        QPolygonF eye;
        for (int index = firstPoint; index < firstPoint + 6; ++index) {
            eye << face.shape[size_t(index)];
        }
        const QRect bounds = eye.boundingRect().toAlignedRect();
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (eye.containsPoint(QPointF(x, y), Qt::OddEvenFill) && qGray(pixel) < 150) {
                    picture.setPixel(x, y, qRgb(qBlue(pixel), qGreen(pixel), qRed(pixel)));
                }
            }
        }
    }
    return picture;
}

// The mean of blue less red in the middle of a face's two irises, -1 to 1.
double irisBlueness(const QImage& picture, const FittedFace& face)
{
    double sum = 0;
    for (const QPointF eye : {face.leftEyeCentre(), face.rightEyeCentre()}) {
        sum += meanAround(picture, eye.toPoint(), std::max(1, int(0.05 * face.eyeDistance())),
                          [](QColor colour) { return colour.blueF() - colour.redF(); }) /
               2;
    }
    return sum;
}

// GIVEN a brown-eyed couple, and the same couple with blue eyes (the irises' colour alone changed); WHEN their
// boy and girl are made; THEN the children of the blue-eyed couple have bluer irises than the others, whose
// irises are brown, and the rest of their faces is the same.
TEST(LocalBabyPictureTest, TheChildHasItsParentsEyeColour)
{
    const FittedFace brownEyed = fitted(fixture("astronaut.jpg"));
    const FittedFace blueEyed{withBlueEyes(brownEyed), brownEyed.shape, true};
    for (const auto tint : {BabyPicture::Variant::boy, BabyPicture::Variant::girl}) {
        SCOPED_TRACE(tint == BabyPicture::Variant::boy ? "boy" : "girl");
        const QImage brownChild = BabyPicture::baby(brownEyed, brownEyed, tint);
        const QImage blueChild = BabyPicture::baby(blueEyed, blueEyed, tint);
        const FittedFace child = fitted(brownChild);
        EXPECT_LT(irisBlueness(brownChild, child), -0.03) << "brown";
        EXPECT_GT(irisBlueness(blueChild, child), irisBlueness(brownChild, child) + 0.15);
        EXPECT_LT(meanDifferenceInFace(blueChild, brownChild, child), 1.5) << "changed beyond the irises";
    }
}

// How strongly lines differ between two pictures in the prototype frame, over the face of `shape` from the
// brows to the mouth: the mean size of their brightness difference less its mean over a few pixels around,
// which leaves out a change of the whole face's shade.
double linesBetween(const PortraitFilters::Planes& a, const PortraitFilters::Planes& b, const FaceShape& shape)
{
    PortraitFilters::Plane difference(a.size());
    for (size_t index = 0; index < difference.size(); ++index) {
        difference[index] = 0.3f * (a.red[index] - b.red[index]) + 0.59f * (a.green[index] - b.green[index]) +
                            0.11f * (a.blue[index] - b.blue[index]);
    }
    const PortraitFilters::Plane around = PortraitFilters::boxFilter(difference, a.width, a.height, 8);
    const QRect area = QRectF(QPointF(shape[0].x(), shape[19].y()), QPointF(shape[16].x(), shape[57].y()))
                           .toAlignedRect()
                           .intersected(QRect(0, 0, a.width, a.height));
    double total = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const size_t index = size_t(y) * size_t(a.width) + size_t(x);
            total += std::abs(difference[index] - around[index]);
            ++count;
        }
    }
    return count ? total / count : 0;
}

// GIVEN a parent's photograph and the same photograph with glasses' rims drawn round the eyes and wrinkles
// across the forehead and beside the nose; WHEN the couple's child is made from each; THEN the two children
// differ by a small part of what the lines change in the parent's face: the child takes its parents'
// features and colouring, not an older parent's lines.
TEST(LocalChildFaceTest, AParentsGlassesAndWrinklesDrawNoLinesOnTheChild)
{
    const FittedFace clean = fitted(fixture("astronaut.jpg"));
    QImage lined = clean.picture.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&lined);
        painter.setRenderHint(QPainter::Antialiasing);
        const double unit = clean.eyeDistance();
        painter.setPen(QPen(QColor(35, 30, 30), std::max(2.0, 0.06 * unit)));
        for (const QPointF eye : {clean.leftEyeCentre(), clean.rightEyeCentre()}) {
            painter.drawEllipse(eye, 0.42 * unit, 0.3 * unit);
        }
        painter.setPen(QPen(QColor(110, 70, 60), std::max(1.0, 0.025 * unit)));
        for (const double height : {-0.8, -0.65, -0.5}) {
            painter.drawLine(ParentColours::onFace(clean, -0.6, height), ParentColours::onFace(clean, 0.6, height));
        }
        for (const double side : {-1.0, 1.0}) {
            painter.drawLine(ParentColours::onFace(clean, 0.3 * side, 0.6),
                             ParentColours::onFace(clean, 0.5 * side, 1.2));
        }
    }
    // The same landmarks on both, so that only the lines differ.
    const FittedFace wrinkled{lined, clean.shape, true};
    const FaceShape& adults = FacePrototype::bundled(FacePrototype::Group::adults).shape;
    const double inTheParent =
        linesBetween(PortraitFilters::Planes::from(FacePrototype::warpedTo(wrinkled, adults)),
                     PortraitFilters::Planes::from(FacePrototype::warpedTo(clean, adults)), adults);
    for (const auto group : {FacePrototype::Group::boys, FacePrototype::Group::girls}) {
        const AgeTransform::ChildFace fromClean = AgeTransform::childOf(clean, clean, group);
        const AgeTransform::ChildFace fromWrinkled = AgeTransform::childOf(wrinkled, wrinkled, group);
        EXPECT_LT(linesBetween(fromWrinkled.picture, fromClean.picture, fromClean.shape), 0.2 * inTheParent);
    }
}

// A grey copy of a photograph, as a black-and-white photograph of the same face would be.
QImage inBlackAndWhite(const char* name)
{
    return fixture(name).convertToFormat(QImage::Format_Grayscale8);
}

struct ColourCase {
    const char* name;
    QImage (*picture)();
    bool grey;
};

void PrintTo(const ColourCase& colourCase, std::ostream* out)
{
    *out << colourCase.name;
}

class ParentColoursGreyTest : public testing::TestWithParam<ColourCase> {};

TEST_P(ParentColoursGreyTest, TellsAPhotographWithoutColourFromOneInColour)
{
    EXPECT_EQ(ParentColours::photographedInGrey(fitted(GetParam().picture())), GetParam().grey);
}

INSTANTIATE_TEST_SUITE_P(
    Photographs, ParentColoursGreyTest,
    testing::Values(ColourCase{"Colour", [] { return fixture("astronaut.jpg"); }, false},
                    ColourCase{"ColourInDimLight",
                               [] { return QImage(TestPaths::fixture(QStringLiteral("couples/dahlgren.jpg"))); },
                               false},
                    ColourCase{"BlackAndWhite", [] { return inBlackAndWhite("astronaut.jpg"); }, true},
                    ColourCase{"Engraving",
                               [] { return QImage(TestPaths::fixture(QStringLiteral("couples/ali_pasha.jpg"))); },
                               true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// GIVEN a parent in a black-and-white photograph; WHEN the child's hair colour is chosen; THEN that parent
// adds nothing to it: the child of a coloured parent and a grey one has the coloured parent's child's hair.
TEST(ParentColoursTest, ABlackAndWhiteParentAddsNothingToTheChildsHair)
{
    const FittedFace coloured = fitted(fixture("astronaut.jpg"));
    const FittedFace monochrome = fitted(inBlackAndWhite("grace_hopper.jpg"));
    EXPECT_EQ(ParentColours::childHair(coloured, monochrome).rgb(), ParentColours::childHair(coloured, coloured).rgb());
    EXPECT_EQ(ParentColours::childHair(monochrome, coloured).rgb(), ParentColours::childHair(coloured, coloured).rgb());
}

// GIVEN two white-haired parents, or two black-and-white photographs; WHEN the child's hair colour is
// chosen; THEN it is a brown of a small child's hair, neither grey nor white.
TEST(ParentColoursTest, NoEvidenceOfHairColourGivesAChildsBrownHair)
{
    QImage whiteHaired = fixture("astronaut.jpg").convertToFormat(QImage::Format_RGB32);
    const FittedFace face = fitted(whiteHaired);
    {
        QPainter painter(&whiteHaired);
        const QPointF crown = ParentColours::onFace(face, 0, -1.7);
        const double unit = face.eyeDistance();
        painter.fillRect(QRectF(crown - QPointF(1.2 * unit, 0.6 * unit), QSizeF(2.4 * unit, 0.9 * unit)),
                         QColor(225, 225, 222));
    }
    const FittedFace grey = fitted(inBlackAndWhite("astronaut.jpg"));
    for (const FittedFace& parent : {FittedFace{whiteHaired, face.shape, true}, grey}) {
        const QColor hair = ParentColours::childHair(parent, parent);
        EXPECT_GE(hair.hsvSaturationF(), 0.3) << qPrintable(hair.name());
        EXPECT_LE(hair.valueF(), 0.5) << qPrintable(hair.name());
    }
}

// GIVEN a couple whose brows sit far above their eyes (a drawn face's), or far down on them (a frown); WHEN
// their child's face is made; THEN the child's brows lie where a small child's do: above its eyes by a
// little more or less than the children's own, never stretched up to the hair nor knitted onto the eyes.
TEST(LocalChildFaceTest, BrowsSetHighOrLowGiveTheChildAChildsBrows)
{
    const FittedFace frontal = fitted(fixture("grace_hopper.jpg"));
    for (const double raised : {0.3, -0.3}) {
        FittedFace parent = frontal;
        const QPointF up = raised * QPointF(0, -frontal.eyeDistance());
        for (size_t index = 17; index <= 26; ++index) {
            parent.shape[index] += up;
        }
        for (const auto group : {FacePrototype::Group::boys, FacePrototype::Group::girls}) {
            const FittedFace child{QImage(), AgeTransform::childOf(parent, parent, group).shape, true};
            const FittedFace children{QImage(), FacePrototype::bundled(group).shape, true};
            const auto browHeight = [](const FittedFace& face, size_t index) {
                const double eyes = (face.leftEyeCentre().y() + face.rightEyeCentre().y()) / 2;
                return (eyes - face.shape[index].y()) / face.eyeDistance();
            };
            for (size_t index = 17; index <= 26; ++index) {
                EXPECT_NEAR(browHeight(child, index), browHeight(children, index), 0.2)
                    << "brows raised " << raised << ", point " << index;
            }
        }
    }
}

// GIVEN a couple whose noses and mouths lie to one side of their faces, as a head turned a little puts them;
// WHEN their child's face is made; THEN the child's nose and mouth lie down the middle of its face, between
// its eyes, its nose's tip and its mouth's corners as far to one side as the other.
TEST(LocalChildFaceTest, AParentsTurnedHeadGivesTheChildAStraightNoseAndMouth)
{
    const FittedFace frontal = fitted(fixture("grace_hopper.jpg"));
    FittedFace turned = frontal;
    const QPointF aside = 0.12 * (frontal.rightEyeCentre() - frontal.leftEyeCentre());
    for (size_t index = 27; index < turned.shape.size(); ++index) {
        if (index <= 35 || index >= 48) {
            turned.shape[index] += aside;
        }
    }
    for (const auto group : {FacePrototype::Group::boys, FacePrototype::Group::girls}) {
        const FittedFace child{QImage(), AgeTransform::childOf(turned, turned, group).shape, true};
        const double middle = (child.leftEyeCentre().x() + child.rightEyeCentre().x()) / 2;
        const double unit = child.eyeDistance();
        EXPECT_NEAR(child.shape[30].x(), middle, 0.03 * unit) << "the nose's tip";
        EXPECT_NEAR((child.shape[48].x() + child.shape[54].x()) / 2, middle, 0.03 * unit) << "the mouth";
    }
}

// GIVEN a parent in colour and a parent in a black-and-white photograph, or two black-and-white ones; WHEN
// their child's face is made; THEN its skin differs from the adults' as the coloured parent's alone would
// make it, or not at all: a grey photograph's face is no evidence of a pale grey skin.
TEST(LocalChildFaceTest, ABlackAndWhiteParentsSkinIsTakenFromTheOtherParent)
{
    const FittedFace coloured = fitted(fixture("grace_hopper.jpg"));
    const FittedFace monochrome = fitted(inBlackAndWhite("astronaut.jpg"));
    const FittedFace otherMonochrome = fitted(inBlackAndWhite("grace_hopper.jpg"));
    const auto shiftOf = [](const FittedFace& first, const FittedFace& second) {
        const AgeTransform::ChildFace child = AgeTransform::childOf(first, second, FacePrototype::Group::boys);
        return std::array<float, 3>{child.skinShift[0], child.skinShift[1], child.skinShift[2]};
    };
    const std::array<float, 3> colouredAlone = shiftOf(coloured, coloured);
    for (const auto& [name, shift, expected] :
         {std::tuple{"colour first", shiftOf(coloured, monochrome), colouredAlone},
          std::tuple{"colour second", shiftOf(monochrome, coloured), colouredAlone},
          std::tuple{"neither in colour", shiftOf(monochrome, otherMonochrome), std::array<float, 3>{}}}) {
        SCOPED_TRACE(name);
        for (size_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(shift[channel], expected[channel], 0.04) << "channel " << channel;
        }
    }
}

// The same parents always have the same child: nothing in the picture is left to chance.
TEST(LocalBabyPictureTest, TheSameParentsGiveTheSameBaby)
{
    const FittedFace first = fitted(fixture("astronaut.jpg"));
    const FittedFace second = fitted(celebrity("yara-haddad.png"));
    for (const auto tint : {BabyPicture::Variant::boy, BabyPicture::Variant::girl}) {
        EXPECT_EQ(BabyPicture::baby(first, second, tint), BabyPicture::baby(first, second, tint));
    }
}

// A picture without a face still gives a baby, from its centre.
TEST(LocalBabyPictureTest, APictureWithoutAFaceIsTakenFromItsCentre)
{
    const auto baby =
        BabyPicture::baby(fixture("rocket.jpg"), fixture("astronaut.jpg"), BabyPicture::Variant::boy, realTools());
    ASSERT_TRUE(baby);
    EXPECT_EQ(baby->size(), QSize(BabyPicture::side, BabyPicture::side));
}

// GIVEN the local functions with a landmark model file that is missing; WHEN a baby, a family or a themed
// picture is asked for; THEN the call fails with an error that names the model, and nothing crashes.
TEST(LocalBabyPictureTest, AMissingLandmarkModelFailsTheGenerationCleanly)
{
    QTemporaryDir folder;
    const std::shared_ptr<LocalDocumentDatabase> documents =
        LocalDocumentDatabase::open(folder.filePath("documents.sqlite"));
    ASSERT_TRUE(documents);
    LocalCallableFunctions functions([] { return std::optional<QString>("user-1"); });
    LocalFunctions::registerAll(functions, documents, LocalStorageFolder(folder.filePath("storage")),
                                {.themedGenerationDelay = std::chrono::milliseconds(10),
                                 .faceDetector = std::make_shared<DlibFaceDetector>(),
                                 .faceLandmarks = std::make_shared<DlibFaceLandmarks>(folder.filePath("missing.dat"))});
    const std::string picture = Image(fixture("astronaut.jpg")).jpegData(0.8).toBase64().toStdString();
    std::vector<std::expected<nlohmann::json, BackendError>> outcomes;
    functions.call("Generate",
                   {{"pictureA", picture},
                    {"pictureB", picture},
                    {"gender", "girl"},
                    {"age", 1},
                    {"model", "local"},
                    {"pictureA_description", nullptr},
                    {"pictureB_description", nullptr}},
                   std::chrono::seconds(30), [&](auto outcome) { outcomes.push_back(outcome); });
    functions.call("GenerateFamily",
                   {{"pictureA", picture}, {"pictureB", picture}, {"pictureC", ""}, {"gender", "boyandfamily"}},
                   std::chrono::seconds(30), [&](auto outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(runMainQueueUntil([&] { return outcomes.size() == 2; }));
    functions.waitForIdle();
    for (const auto& outcome : outcomes) {
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().code(), BackendError::Code::internal);
        EXPECT_TRUE(outcome.error().message().contains("missing.dat")) << outcome.error().message().toStdString();
    }
}

} // namespace
} // namespace LocalBabyPicturesTests
