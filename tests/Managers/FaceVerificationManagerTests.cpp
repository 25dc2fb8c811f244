#include "Fakes/FakeFaceDetector.h"
#include "Managers/FaceVerificationManager.h"
#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Foundation/Image.h"
#include "Support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace FaceVerificationManagerTests {
namespace {

QByteArray fixture(const QString& name)
{
    QFile file(TestPaths::fixture(QStringLiteral("faces/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One detector for the whole run: building it takes a noticeable part of a second.
std::shared_ptr<DlibFaceDetector> realDetector()
{
    static const auto detector = std::make_shared<DlibFaceDetector>();
    return detector;
}

std::expected<QByteArray, AnyError> verify(const FaceVerificationManager& manager, const QByteArray& imageData)
{
    std::optional<std::expected<QByteArray, AnyError>> result;
    int completions = 0;
    manager.verifyFace(imageData, [&](std::expected<QByteArray, AnyError> croppedImageData) {
        ++completions;
        result = std::move(croppedImageData);
    });
    // The completion has run exactly once by the time the check returns.
    EXPECT_EQ(completions, 1);
    return result.value_or(std::unexpected(AnyError("test", 0, "no completion")));
}

// A JPEG file whose Exif block says the stored pixels must be turned a quarter clockwise to stand upright.
QByteArray withQuarterTurnFlag(QByteArray jpeg)
{
    static const char exif[] = "\xFF\xE1\x00\x22"
                               "Exif\x00\x00"
                               "MM\x00\x2A\x00\x00\x00\x08"
                               "\x00\x01"
                               "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                               "\x00\x00\x00\x00";
    return jpeg.insert(2, QByteArray(exif, sizeof(exif) - 1));
}

bool isJpeg(const QByteArray& data)
{
    return data.startsWith("\xFF\xD8\xFF");
}

QByteArray encoded(const QImage& bitmap, const char* format)
{
    return QByteArray(format) == "png" ? Image(bitmap).pngData() : Image(bitmap).jpegData(0.9);
}

// The portrait cut from the astronaut's 512 x 512 picture, measured once and kept here, so a change in the
// detection or the cut shows as a different size.
const QSize astronautPortrait(164, 164);

TEST(FaceVerificationCropTest, PortraitIsMeasuredFromTheFaceHeight)
{
    // Face height 250 pixels, margin 100.
    const QRectF crop = FaceVerificationManager::cropRectangle(QRectF(0.4, 0.4, 0.2, 0.25), QSize(1000, 1000));
    EXPECT_DOUBLE_EQ(crop.x(), 300);
    EXPECT_DOUBLE_EQ(crop.y(), 225);
    EXPECT_DOUBLE_EQ(crop.width(), 400);
    EXPECT_DOUBLE_EQ(crop.height(), 450);
}

TEST(FaceVerificationCropTest, CutIsWidenedToWholePixelsAndClippedToThePicture)
{
    const QSize bitmap(1000, 800);
    const std::vector<std::pair<QRectF, QRect>> cases{
        {QRectF(300, 225, 400, 450), QRect(300, 225, 400, 450)},
        {QRectF(10.2, 20.7, 5.1, 3.1), QRect(10, 20, 6, 4)},
        // Past the left and top edges: starts at 0, smaller by what lies outside.
        {QRectF(-40.5, -12, 200, 300), QRect(0, 0, 160, 288)},
        // Past the right and bottom edges.
        {QRectF(900.5, 700, 200, 300), QRect(900, 700, 100, 100)},
        {QRectF(-5000, -5000, 1e12, 1e12), QRect(0, 0, 1000, 800)},
        {QRectF(1200, 100, 50, 50), QRect()},
        {QRectF(std::nan(""), 0, 10, 10), QRect()},
    };
    for (const auto& [crop, cut] : cases) {
        EXPECT_EQ(FaceVerificationManager::pixelsToCut(crop, bitmap), cut) << crop.x() << "," << crop.y();
    }
}

TEST(FaceVerificationOutcomeTest, DetectionResultsGiveTheirVerdicts)
{
    const AnyError detectionFailure("corvel.FaceDetector", 1, "out of memory");
    const FaceObservation face{.boundingBox = QRectF(0.4, 0.4, 0.2, 0.25), .confidence = 1};
    const FaceObservation outside{.boundingBox = QRectF(1.5, 0.4, 0.2, 0.25), .confidence = 1};
    const std::vector<std::pair<std::expected<std::vector<FaceObservation>, AnyError>, AnyError>> cases{
        {std::unexpected(detectionFailure), detectionFailure},
        {std::vector<FaceObservation>{}, FaceVerificationError::noFace},
        {std::vector<FaceObservation>{face, face}, FaceVerificationError::multipleFaces},
        {std::vector<FaceObservation>{outside}, FaceVerificationError::dataConversionFailed},
    };
    const QByteArray picture = encoded(QImage(QSize(100, 100), QImage::Format_RGB32), "jpeg");
    for (const auto& [detection, error] : cases) {
        auto detector = std::make_shared<FakeFaceDetector>();
        detector->answer(detection);
        const auto result = verify(FaceVerificationManager(detector), picture);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), error) << result.error().localizedDescription().toStdString();
    }
}

TEST(FaceVerificationOutcomeTest, BytesThatAreNoPictureAreRefusedBeforeDetection)
{
    const QByteArray jpeg = fixture("astronaut.jpg");
    for (const QByteArray& bytes : {QByteArray(), QByteArray("hello, this is a text file\n"), jpeg.left(64)}) {
        auto detector = std::make_shared<FakeFaceDetector>();
        const auto result = verify(FaceVerificationManager(detector), bytes);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), AnyError(FaceVerificationError::imageNotFound));
        EXPECT_TRUE(detector->bitmapSizes().empty());
    }
}

TEST(FaceVerificationOutcomeTest, ErrorTextsComeFromTheStringTable)
{
    for (const auto error : {FaceVerificationError::imageNotFound, FaceVerificationError::noFace,
                             FaceVerificationError::multipleFaces, FaceVerificationError::dataConversionFailed}) {
        const QString text = localizedDescription(error);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.startsWith("faceVerification.error.")) << text.toStdString();
    }
}

TEST(FaceVerificationCutTest, CutAtTheCornerIsClippedNotFilled)
{
    // A PNG picture that is white everywhere, with a face box in its top-left corner whose crop reaches
    // outside the picture: the crop must hold picture pixels only (no black fill), and be JPEG.
    QImage white(QSize(300, 200), QImage::Format_ARGB32);
    white.fill(Qt::white);
    auto detector = std::make_shared<FakeFaceDetector>();
    detector->answer(std::vector<FaceObservation>{{.boundingBox = QRectF(0.0, 0.5, 0.2, 0.5), .confidence = 1}});

    const auto result = verify(FaceVerificationManager(detector), encoded(white, "png"));

    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(isJpeg(*result));
    const QImage portrait = Image::decode(*result).bitmap();
    // Face 100 high, margin 40: x from -40 to 100, y from -50 to 130.
    EXPECT_EQ(portrait.size(), QSize(100, 130));
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 129), QPoint(99, 129)}) {
        EXPECT_GT(qGray(portrait.pixel(corner)), 240) << corner.x() << "," << corner.y();
    }
}

TEST(FaceVerificationCutTest, PictureIsAnalysedAndCutAsStoredAndComesBackUpright)
{
    // A 200 x 100 bitmap flagged as needing a quarter turn: the detector sees it unturned, the crop is
    // measured in the stored frame and its file carries no orientation.
    QImage stored(QSize(200, 100), QImage::Format_RGB32);
    stored.fill(Qt::gray);
    const QByteArray flagged = withQuarterTurnFlag(encoded(stored, "jpeg"));
    ASSERT_EQ(Image::decode(flagged).orientation(), ImageOrientation::right);
    auto detector = std::make_shared<FakeFaceDetector>();
    detector->answer(std::vector<FaceObservation>{{.boundingBox = QRectF(0.4, 0.3, 0.2, 0.4), .confidence = 1}});

    const auto result = verify(FaceVerificationManager(detector), flagged);

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(detector->bitmapSizes(), std::vector<QSize>{QSize(200, 100)});
    const Image portrait = Image::decode(*result);
    EXPECT_EQ(portrait.orientation(), ImageOrientation::up);
    // Face 40 high, margin 16: x from 64 to 136, y from 10 to 82.
    EXPECT_EQ(portrait.bitmap().size(), QSize(72, 72));
}

// A detector that is content with a picture reduced to 100 pixels on its longest side, as the real one is
// with one of twice its scanned size: it records what it was given and answers one face.
class ReducedPictureDetector final : public FaceDetector {
public:
    std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage& bitmap) override
    {
        bitmapSizes.push_back(bitmap.size());
        return std::vector<FaceObservation>{{.boundingBox = QRectF(0.4, 0.3, 0.2, 0.4), .confidence = 1}};
    }
    std::optional<int> sufficientLongestSide() const override { return 100; }

    std::vector<QSize> bitmapSizes;
};

TEST(FaceVerificationCutTest, LargePictureIsDetectedReducedAndCutFromItsFullPixels)
{
    // A gradient, so that a portrait cut from any other pixels or rectangle would not match.
    QImage stored(QSize(1000, 800), QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            stored.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        }
    }
    const QByteArray jpeg = encoded(stored, "jpeg");
    const auto detector = std::make_shared<ReducedPictureDetector>();

    const auto result = verify(FaceVerificationManager(detector), jpeg);

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(detector->bitmapSizes, std::vector<QSize>{QSize(100, 80)});
    // Face 320 high, margin 128: x from 272 to 728, y from 80 to 656, in the stored picture's pixels.
    const QRect cut(272, 80, 456, 576);
    ASSERT_EQ(FaceVerificationManager::pixelsToCut(
                  FaceVerificationManager::cropRectangle(QRectF(0.4, 0.3, 0.2, 0.4), stored.size()), stored.size()),
              cut);
    const QImage wholePicture = Image::decode(jpeg).bitmap();
    EXPECT_EQ(*result, Image(wholePicture.copy(cut)).jpegData(FaceVerificationManager::croppedImageQuality));
}

struct FixtureCase {
    const char* file;
    std::optional<FaceVerificationError> error;
    // The size of the portrait of a picture that passes, measured once.
    QSize portrait = {};
};

class FaceVerificationFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(FaceVerificationFixtureTest, VerdictOnARealPicture)
{
    const QByteArray picture = fixture(GetParam().file);
    ASSERT_FALSE(picture.isEmpty());

    const auto result = verify(FaceVerificationManager(realDetector()), picture);

    if (GetParam().error) {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), AnyError(*GetParam().error)) << result.error().localizedDescription().toStdString();
        return;
    }
    ASSERT_TRUE(result.has_value()) << result.error().localizedDescription().toStdString();
    EXPECT_TRUE(isJpeg(*result));
    EXPECT_EQ(Image::decode(*result).bitmap().size(), GetParam().portrait);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FaceVerificationFixtureTest,
                         testing::Values(FixtureCase{"astronaut.jpg", std::nullopt, astronautPortrait},
                                         FixtureCase{"grace_hopper.jpg", std::nullopt, QSize(281, 281)},
                                         FixtureCase{"face_near_edge.jpg", std::nullopt, QSize(153, 144)},
                                         FixtureCase{"two_faces.jpg", FaceVerificationError::multipleFaces},
                                         // Group photos with turned, tilted and lowered heads.
                                         FixtureCase{"three_friends.jpg", FaceVerificationError::multipleFaces},
                                         FixtureCase{"three_friends_turned.jpg", FaceVerificationError::multipleFaces},
                                         FixtureCase{"three_at_the_door.jpg", FaceVerificationError::multipleFaces},
                                         FixtureCase{"mother_and_daughter.jpg", FaceVerificationError::multipleFaces},
                                         FixtureCase{"couple_tilted_head.jpg", FaceVerificationError::multipleFaces},
                                         FixtureCase{"coffee.jpg", FaceVerificationError::noFace},
                                         FixtureCase{"chelsea.jpg", FaceVerificationError::noFace},
                                         FixtureCase{"rocket.jpg", FaceVerificationError::noFace}),
                         [](const auto& testInfo) {
                             return QString(testInfo.param.file).section('.', 0, 0).toStdString();
                         });

// Every face of the group photos is counted, the tilted and lowered heads too.
TEST(FaceVerificationRealTest, GroupPhotosCountEveryPerson)
{
    const std::vector<std::pair<const char*, std::size_t>> groups{{"three_friends.jpg", 3},
                                                                  {"three_friends_turned.jpg", 3},
                                                                  {"three_at_the_door.jpg", 3},
                                                                  {"mother_and_daughter.jpg", 2},
                                                                  {"couple_tilted_head.jpg", 2}};
    for (const auto& [file, people] : groups) {
        const auto faces = realDetector()->detectFaces(Image::decode(fixture(file)).bitmap());
        ASSERT_TRUE(faces.has_value()) << file;
        EXPECT_EQ(faces->size(), people) << file;
    }
}

// A head tilted by `degrees` (clockwise when positive) after being shrunk to `heightScale` of its height, as a
// lowered head is foreshortened.
QImage posed(const QImage& portrait, double degrees, double heightScale)
{
    return portrait.convertToFormat(QImage::Format_ARGB32)
        .transformed(QTransform().rotate(degrees).scale(1, heightScale), Qt::SmoothTransformation);
}

// Two people side by side, as a couple's photo shows them: the astronaut upright on the left, and on the
// right Grace Hopper's head posed. Both portraits are 300 pixels high before the pose.
QImage twoPeople(double degrees, double heightScale)
{
    const QImage left = Image::decode(fixture("astronaut.jpg")).bitmap().scaledToHeight(300, Qt::SmoothTransformation);
    const QImage right =
        posed(Image::decode(fixture("grace_hopper.jpg")).bitmap().scaledToHeight(300, Qt::SmoothTransformation),
              degrees, heightScale);
    QImage picture(QSize(left.width() + right.width(), std::max(left.height(), right.height())), QImage::Format_RGB32);
    picture.fill(QColor(120, 124, 130));
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, (picture.height() - left.height()) / 2), left);
    painter.drawImage(QPoint(left.width(), (picture.height() - right.height()) / 2), right);
    painter.end();
    return picture;
}

struct Pose {
    double degrees;
    double heightScale;
};

std::string poseName(const Pose& pose)
{
    return (pose.degrees < 0 ? "tilted_minus_" : "tilted_") + std::to_string(std::lround(std::abs(pose.degrees))) +
           "_height_" + std::to_string(std::lround(pose.heightScale * 100));
}

void PrintTo(const Pose& pose, std::ostream* out)
{
    *out << poseName(pose);
}

class SecondHeadTest : public testing::TestWithParam<Pose> {};

// A second head tilted or lowered is still a second face, so the picture is refused rather than cut
// around the upright one.
TEST_P(SecondHeadTest, IsCounted)
{
    const auto faces = realDetector()->detectFaces(twoPeople(GetParam().degrees, GetParam().heightScale));

    ASSERT_TRUE(faces.has_value());
    EXPECT_EQ(faces->size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Poses, SecondHeadTest,
                         testing::Values(Pose{0, 1}, Pose{25, 1}, Pose{-25, 1}, Pose{40, 1}, Pose{-40, 1}, Pose{50, 1},
                                         Pose{-50, 1}, Pose{0, 0.75}, Pose{0, 0.6}, Pose{25, 0.75}, Pose{-25, 0.75},
                                         Pose{40, 0.75}, Pose{-40, 0.75}),
                         [](const auto& testInfo) { return poseName(testInfo.param); });

// A single person stays one face, however the picture is turned or drawn and however the head is posed: the
// portraits turned by 20 and 40 degrees either way, tilted by 30 degrees and lowered, and every drawn
// celebrity of the bundled catalogue.
TEST(FaceVerificationRealTest, OnePersonIsOneFaceTurnedOrDrawn)
{
    std::vector<std::pair<std::string, QImage>> pictures;
    for (const char* file : {"astronaut.jpg", "grace_hopper.jpg"}) {
        const QImage portrait = Image::decode(fixture(file)).bitmap();
        for (const double degrees : {-40.0, -20.0, 20.0, 40.0}) {
            pictures.emplace_back(std::string(file) + " turned " + std::to_string(degrees),
                                  portrait.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation));
        }
        for (const Pose& pose : {Pose{30, 1}, Pose{-30, 1}, Pose{0, 0.75}, Pose{0, 0.6}, Pose{25, 0.75}}) {
            pictures.emplace_back(std::string(file) + " " + poseName(pose),
                                  posed(portrait, pose.degrees, pose.heightScale));
        }
    }
    const QDir drawings(QStringLiteral(":/LocalBackend/celebsdb/pictures"));
    for (const QString& file : drawings.entryList({"*.png"}, QDir::Files, QDir::Name)) {
        pictures.emplace_back(file.toStdString(), QImage(drawings.filePath(file)));
    }
    ASSERT_GE(pictures.size(), 18u + 24u);
    for (const auto& [name, picture] : pictures) {
        ASSERT_FALSE(picture.isNull()) << name;
        const auto faces = realDetector()->detectFaces(picture);
        ASSERT_TRUE(faces.has_value()) << name;
        EXPECT_EQ(faces->size(), 1u) << name;
    }
}

// The views of a check run on threads that take work from one another, and the second looks are left
// once the upright bands found several faces: whichever thread ends first, a picture gives the same faces on
// every check.
TEST(FaceVerificationRealTest, EveryCheckOfAPictureFindsTheSameFaces)
{
    const std::vector<std::pair<std::string, QImage>> pictures{
        {"one upright", Image::decode(fixture("grace_hopper.jpg")).bitmap()},
        {"several upright", Image::decode(fixture("three_friends.jpg")).bitmap()},
        {"second head tilted", twoPeople(50, 1)}};
    for (const auto& [name, picture] : pictures) {
        const auto first = realDetector()->detectFaces(picture);
        ASSERT_TRUE(first.has_value()) << name;
        for (int check = 0; check < 4; ++check) {
            const auto again = realDetector()->detectFaces(picture);
            ASSERT_TRUE(again.has_value()) << name;
            ASSERT_EQ(again->size(), first->size()) << name;
            for (std::size_t face = 0; face < first->size(); ++face) {
                EXPECT_EQ((*again)[face].boundingBox, (*first)[face].boundingBox) << name;
                EXPECT_EQ((*again)[face].confidence, (*first)[face].confidence) << name;
            }
        }
    }
}

TEST(FaceVerificationRealTest, FaceNearTheEdgeGivesACropCutAtTheEdges)
{
    const QByteArray picture = fixture("face_near_edge.jpg");
    const QImage bitmap = Image::decode(picture).bitmap();
    const auto faces = realDetector()->detectFaces(bitmap);
    ASSERT_TRUE(faces.has_value());
    ASSERT_EQ(faces->size(), 1u);

    const QRectF crop = FaceVerificationManager::cropRectangle(faces->front().boundingBox, bitmap.size());
    const QRect cut = FaceVerificationManager::pixelsToCut(crop, bitmap.size());

    // The fixture's face sits close enough to the top-left corner that its portrait reaches past both edges.
    EXPECT_LT(crop.left(), 0);
    EXPECT_LT(crop.top(), 0);
    EXPECT_EQ(cut.topLeft(), QPoint(0, 0));
    EXPECT_EQ(cut.width(), std::ceil(crop.right()));
    EXPECT_EQ(cut.height(), std::ceil(crop.bottom()));
}

TEST(FaceVerificationRealTest, TwelveMegapixelPhotoGivesTheSamePortraitAtFullSize)
{
    // The astronaut enlarged to a 4032 x 3024 photo, on a plain background.
    const QImage portrait = Image::decode(fixture("astronaut.jpg")).bitmap();
    ASSERT_EQ(portrait.size(), QSize(512, 512));
    QImage photo(QSize(4032, 3024), QImage::Format_RGB32);
    photo.fill(QColor(90, 110, 140));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(504, 0, 3024, 3024), portrait);
    painter.end();
    const QByteArray photoData = encoded(photo, "jpeg");

    const auto result = verify(FaceVerificationManager(realDetector()), photoData);

    ASSERT_TRUE(result.has_value()) << result.error().localizedDescription().toStdString();
    const QSize cropped = Image::decode(*result).bitmap().size();
    const QSizeF expected = QSizeF(astronautPortrait) * (3024.0 / 512.0);
    // The detector's boxes come in steps of its pyramid's levels, so the two scans agree to about a tenth.
    EXPECT_NEAR(cropped.width(), expected.width(), expected.width() * 0.15);
    EXPECT_NEAR(cropped.height(), expected.height(), expected.height() * 0.15);
}

TEST(FaceVerificationRealTest, ChecksFromSeveralThreadsShareOneDetector)
{
    const QByteArray picture = fixture("grace_hopper.jpg");
    const FaceVerificationManager manager(realDetector());
    const auto alone = verify(manager, picture);
    ASSERT_TRUE(alone.has_value());

    std::vector<std::expected<QByteArray, AnyError>> results(4, std::unexpected(AnyError("test", 0, "not run")));
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&] { manager.verifyFace(picture, [&](auto cropped) { result = std::move(cropped); }); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& result : results) {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, *alone);
    }
}

} // namespace
} // namespace FaceVerificationManagerTests
