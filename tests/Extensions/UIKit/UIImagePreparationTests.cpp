/*
 * Checks three ways of preparing a picture: lowering JPEG quality until a size target is met,
 * shrinking to a side limit, and redrawing a turned picture upright. The compression tests compute
 * their targets from real encodings of one shared noise picture, then compare both the returned
 * bytes and the lines in the fake log. The resize and orientation tests build small bitmaps and
 * look at points, pixels and cache keys. The log belongs to the shared platform, so tests that
 * read it clear it first.
 */
#include "Extensions/UIKit/UIImagePreparation.h"
#include "Fakes/FakePlatform.h"
#include "Support/CaseName.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace UIImagePreparationTests {
namespace {

// Noise keeps JPEG sizes large and strictly falling with the quality.
QImage noise(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each run, so encoded sizes, and the targets derived
    // from them, do not drift.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The upper bound is exclusive, so the random part fills just the low 24 bits, and the
            // mask sets the alpha byte to opaque.
            line[x] = 0xff000000 | random.bounded(0x1000000u);
        }
    }
    return bitmap;
}

int kilobytes(const QByteArray& data)
{
    // A kilobyte is 1000 bytes here and the fraction is dropped: 1999 bytes count as 1. Targets
    // and expected log lines both rely on this rounding.
    return static_cast<int>(data.size() / 1000);
}

std::vector<QString> logged(const char* prefix)
{
    std::vector<QString> lines;
    for (const auto& message : FakePlatform::shared().logLibrary->messages()) {
        if (message.startsWith(prefix)) {
            lines.push_back(message);
        }
    }
    return lines;
}

const Image& picture()
{
    // Built on first use and then kept, so repeated calls compare encodings of the very same
    // picture without making the noise again.
    static const Image image(noise(200, 150));
    return image;
}

int sizeAt(double quality)
{
    return kilobytes(picture().jpegData(quality));
}

class CompressionTest : public testing::Test {
protected:
    void SetUp() override { FakePlatform::shared().clear(); }
};

struct QualityCase {
    const char* name;
    // The target in kilobytes: the size the picture takes at `targetQuality` (none: 0) plus `targetOffset`.
    std::optional<double> targetQuality;
    int targetOffset;
    double expectedQuality;
    // One line is logged for each factor tried and found too large. For 0.50 those are 1.0, 0.95
    // and so on down to 0.55, ten in all; for 0.05 they run from 1.0 to 0.10, which makes 19.
    int expectedFurtherSteps; // "next compression factor" lines
};

class CompressionQualityTest : public CompressionTest, public testing::WithParamInterface<QualityCase> {};

TEST_P(CompressionQualityTest, ReturnsTheFirstEncodingBelowTheTarget)
{
    // An offset of 1 puts the target one kilobyte above the size at the wanted quality, so that
    // quality fits while the step before it is still too large. Without a quality the target is 0,
    // which the noise cannot reach, and the search ends at its lowest factor with data all the
    // same.
    const int target = (GetParam().targetQuality ? sizeAt(*GetParam().targetQuality) : 0) + GetParam().targetOffset;
    const auto data = UIImage::compressed(picture(), target);

    ASSERT_TRUE(data.has_value());
    // Encoding the same pixels at the same quality gives identical bytes, so equality shows which
    // quality was chosen.
    EXPECT_EQ(*data, picture().jpegData(GetParam().expectedQuality));
    EXPECT_EQ(static_cast<int>(logged("Image can be more compressed").size()), GetParam().expectedFurtherSteps);
}

INSTANTIATE_TEST_SUITE_P(Steps, CompressionQualityTest,
                         testing::Values(QualityCase{"targetAboveSize", 1.0, 1, 1.0, 0},
                                         QualityCase{"targetEqualsSize", 1.0, 0, 1.0, 0},
                                         // Quality 1.0 is tried a second time inside the loop before 0.95.
                                         QualityCase{"justAboveSizeAt095", 0.95, 1, 0.95, 1},
                                         QualityCase{"justAboveSizeAt050", 0.50, 1, 0.50, 10},
                                         QualityCase{"unreachable", std::nullopt, 0, 0.05, 19}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CompressionTest, LogsEveryStepWithTheRoundedFactor)
{
    const int target = sizeAt(0.90) + 1;
    ASSERT_TRUE(UIImage::compressed(picture(), target).has_value());

    const std::vector<QString> expected{
        QStringLiteral("Let's compress image, initial KB size: %1, expected KB size: %2").arg(sizeAt(1.0)).arg(target),
        "Image can be more compressed, next compression factor: 1.0",
        "Image can be more compressed, next compression factor: 0.95",
        QStringLiteral("Image has reached its final size, size in KB: %1").arg(sizeAt(0.90)),
    };
    // The whole log is compared, so an extra, missing or reordered line fails as well.
    EXPECT_EQ(FakePlatform::shared().logLibrary->messages(), expected);
    for (const auto& line : FakePlatform::shared().logLibrary->lines()) {
        EXPECT_EQ(line.level, LogLevel::debug);
    }
    EXPECT_TRUE(FakePlatform::shared().crashReporter->records().empty());
}

TEST_F(CompressionTest, PictureThatCannotBeEncodedGivesNoData)
{
    // A null image must give an empty optional, not an optional holding an empty array. Decoding
    // bytes that are no picture leads to the same outcome.
    EXPECT_FALSE(UIImage::compressed(Image(), 200).has_value());
    EXPECT_FALSE(UIImage::compressed(Image::decode("not a picture"), 200).has_value());
}

// Expected sizes are in points as the picture is seen: pixels divided by the scale, with the sides
// swapped when turned. With a limit of 520, 333 x 1000 gives 333 * 0.52 = 173.16, rounded up to
// 174. At scale 2, 2000 x 1000 pixels are 1000 x 500 points and become 520 x 260.
struct ResizeCase {
    QSize bitmapPixels;
    ImageOrientation orientation;
    double scale;
    QSizeF expectedPoints;
};

class ResizeTest : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeTest, LargerSideBecomesTheLimitAndTheOtherIsRoundedUp)
{
    QImage bitmap(GetParam().bitmapPixels, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Starting from full transparency makes the later black
    // pixel meaningful: it can come only from an opaque canvas showing through.
    bitmap.fill(Qt::transparent);
    const Image image(bitmap, GetParam().orientation, GetParam().scale);

    const Image resized = UIImage::resizeIfNeeded(image, 520);

    EXPECT_EQ(resized.size(), GetParam().expectedPoints);
    EXPECT_EQ(resized.scale(), GetParam().scale);
    EXPECT_EQ(resized.orientation(), ImageOrientation::up);
    EXPECT_FALSE(resized.bitmap().hasAlphaChannel()) << "the renderer is opaque";
    EXPECT_EQ(resized.bitmap().pixel(0, 0), qRgb(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeTest,
                         testing::Values(ResizeCase{{1000, 500}, ImageOrientation::up, 1, {520, 260}},
                                         ResizeCase{{500, 1000}, ImageOrientation::up, 1, {260, 520}},
                                         ResizeCase{{1000, 1000}, ImageOrientation::up, 1, {520, 520}},
                                         ResizeCase{{333, 1000}, ImageOrientation::up, 1, {174, 520}},
                                         ResizeCase{{2000, 1000}, ImageOrientation::up, 2, {520, 260}},
                                         ResizeCase{{1000, 500}, ImageOrientation::right, 1, {260, 520}}),
                         [](const auto& testInfo) {
                             // Test names must be unique within a suite. 1000 x 500 at scale 1
                             // appears both upright and turned, and the suffix keeps the two
                             // apart.
                             const ResizeCase& row = testInfo.param;
                             return std::to_string(row.bitmapPixels.width()) + "x" +
                                    std::to_string(row.bitmapPixels.height()) +
                                    (row.orientation == ImageOrientation::up ? "" : "_turned") + "_scale" +
                                    caseName(row.scale);
                         });

TEST(ResizeIfNeededTest, PictureThatFitsIsReturnedItself)
{
    FakePlatform::shared().clear();
    const Image image(noise(520, 400));

    const Image result = UIImage::resizeIfNeeded(image, 520);

    // Copies of a QImage share their cache key until one is modified, so equal keys prove that no
    // redraw took place. The width of 520 equals the limit, which still counts as fitting.
    EXPECT_EQ(result.bitmap().cacheKey(), image.bitmap().cacheKey());
    EXPECT_EQ(FakePlatform::shared().logLibrary->messages(),
              std::vector<QString>{
                  "Image doesn't need to be resized, current size: (520.0, 400.0), max size expected: 520.0"});
}

// A bitmap with a distinct colour in each quarter; each orientation must bring each corner where the
// picture is seen: mirrored ones flipped, as the file's reader shows them.
constexpr QRgb red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, white = 0xffffffff;

struct OrientationCase {
    ImageOrientation orientation;
    // The upright canvas's corners: top left, top right, bottom left, bottom right.
    std::array<QRgb, 4> corners;
};

class FixedOrientationTest : public testing::TestWithParam<OrientationCase> {
public:
    // Red at the top left, green at the top right, blue at the bottom left, white at the bottom right.
    static QImage quarters()
    {
        // The sides differ so that a quarter turn which forgot to swap width and height would show
        // in the size check.
        QImage bitmap(30, 20, QImage::Format_RGB32);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                bitmap.setPixel(x, y, y < 10 ? (x < 15 ? red : green) : (x < 15 ? blue : white));
            }
        }
        return bitmap;
    }

    static std::array<QRgb, 4> cornersOf(const QImage& bitmap)
    {
        // Samples lie two pixels in from the edges. For 30 x 20 that is x at 2 or 27 and y at 2 or
        // 17, each well inside its own quarter; the same holds for a turned 20 x 30 canvas.
        const int right = bitmap.width() - 3;
        const int bottom = bitmap.height() - 3;
        return {bitmap.pixel(2, 2), bitmap.pixel(right, 2), bitmap.pixel(2, bottom), bitmap.pixel(right, bottom)};
    }
};

TEST_P(FixedOrientationTest, RedrawsThePictureAsItIsSeen)
{
    const OrientationCase& row = GetParam();
    const Image image(quarters(), row.orientation);

    const Image upright = UIImage::fixedOrientation(image);

    EXPECT_EQ(upright.orientation(), ImageOrientation::up);
    // The size of the image already accounts for the turn, so for a right turn this expects 20 x
    // 30.
    EXPECT_EQ(upright.bitmap().size(), image.size().toSize());
    EXPECT_EQ(cornersOf(upright.bitmap()), row.corners);
    EXPECT_EQ(cornersOf(image.uprightBitmap()), row.corners) << "the same picture as the displayed one";
}

std::string orientationName(ImageOrientation orientation)
{
    // Indexed by the enum's numeric value, so the names must stay in the order in which
    // ImageOrientation declares its values.
    constexpr std::array names{"up",         "down",         "left",         "right",
                               "upMirrored", "downMirrored", "leftMirrored", "rightMirrored"};
    return names[static_cast<std::size_t>(orientation)];
}

// Right is a quarter turn clockwise: the blue bottom left corner moves to the top left and the red
// top left to the top right, giving blue, red, white, green. Left mirrored swaps rows with
// columns, so red and white stay in place while green and blue change places.
INSTANTIATE_TEST_SUITE_P(Orientations, FixedOrientationTest,
                         testing::Values(OrientationCase{ImageOrientation::up, {red, green, blue, white}},
                                         OrientationCase{ImageOrientation::down, {white, blue, green, red}},
                                         OrientationCase{ImageOrientation::left, {green, white, red, blue}},
                                         OrientationCase{ImageOrientation::right, {blue, red, white, green}},
                                         OrientationCase{ImageOrientation::upMirrored, {green, red, white, blue}},
                                         OrientationCase{ImageOrientation::downMirrored, {blue, white, red, green}},
                                         OrientationCase{ImageOrientation::leftMirrored, {red, blue, green, white}},
                                         OrientationCase{ImageOrientation::rightMirrored, {white, green, blue, red}}),
                         [](const auto& testInfo) { return orientationName(testInfo.param.orientation); });

TEST(FixedOrientationEdgeTest, UpAndUndrawablePicturesComeBackThemselves)
{
    const Image up(QImage(10, 10, QImage::Format_RGB32));
    EXPECT_EQ(UIImage::fixedOrientation(up).bitmap().cacheKey(), up.bitmap().cacheKey());
    // There is nothing to draw for a null bitmap, so the result is null even though its
    // orientation asks for a turn.
    EXPECT_TRUE(UIImage::fixedOrientation(Image(QImage(), ImageOrientation::right)).isNull());
}

TEST(FixedOrientationEdgeTest, WorksInPointsSoScaleTwoHalvesTheResolution)
{
    const Image image(QImage(400, 300, QImage::Format_RGB32), ImageOrientation::right, 2.0);
    const Image upright = UIImage::fixedOrientation(image);
    // 400 x 300 pixels at scale 2 are 200 x 150 points, and the turn swaps them to 150 x 200. The
    // new canvas has one pixel per point, hence its scale of 1.
    EXPECT_EQ(upright.bitmap().size(), QSize(150, 200));
    EXPECT_EQ(upright.scale(), 1.0);
}

} // namespace
} // namespace UIImagePreparationTests
