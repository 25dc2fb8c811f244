/*
 * Covers hexadecimal colour parsing and the lookup of images, symbols and colours by name. Parsing
 * runs from a table of texts with their expected channels, while the asset tests go through
 * AssetCatalog and AppImages and look at results a caller would see: emptiness, alpha at chosen
 * pixels and the cache keys of bitmaps. The popup icon cases turn a named asset into a template
 * first, because its alpha is what carries the glyph.
 */
#include "Extensions/UIKit/AppImage.h"
#include "Extensions/UIKit/UIColor.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace AssetTests {
namespace {

// A negative red marks text that must give grey; green and blue are then not read.
struct HexCase {
    const char* text;
    int red;
    int green{};
    int blue{};
};

class HexColorTest : public testing::TestWithParam<HexCase> {};

TEST_P(HexColorTest, ReadsSixHexadecimalDigitsOrGivesGrey)
{
    const HexCase& scenario = GetParam();
    const QColor color = UIColor::fromHex(scenario.text);
    if (scenario.red < 0) {
        // QColor keeps 16-bit channels, so the expected grey is built from 0.5 and not from bytes:
        // 0.5 becomes 32768, while a byte of 128 would become 128 x 257 = 32896 and compare
        // unequal.
        EXPECT_EQ(color, QColor::fromRgbF(0.5F, 0.5F, 0.5F)) << scenario.text;
        return;
    }
    EXPECT_FLOAT_EQ(color.redF(), static_cast<float>(scenario.red) / 255.0F) << scenario.text;
    EXPECT_FLOAT_EQ(color.greenF(), static_cast<float>(scenario.green) / 255.0F) << scenario.text;
    EXPECT_FLOAT_EQ(color.blueF(), static_cast<float>(scenario.blue) / 255.0F) << scenario.text;
    EXPECT_EQ(color.alphaF(), 1.0F);
}

constexpr int grey = -1;

// Surrounding whitespace and one # go before the six characters are counted. "##E30C8" therefore
// leaves "#E30C8", long enough but with no leading digit, which reads as 0. "E3G000" reads as
// 0x0000E3, so its value lands in blue, and a 0x prefix counts towards the six.
INSTANTIATE_TEST_SUITE_P(Texts, HexColorTest,
                         testing::Values(HexCase{"#E30C80", 227, 12, 128}, HexCase{"#e30c80", 227, 12, 128},
                                         HexCase{" \n#E30C80\t\n", 227, 12, 128}, HexCase{"E30C80", 227, 12, 128},
                                         HexCase{"#E30C8", grey}, HexCase{"#E30C80FF", grey}, HexCase{"", grey},
                                         HexCase{"##E30C8", 0, 0, 0},
                                         // The scan stops at the first non-digit: "E3" then "G".
                                         HexCase{"GGGGGG", 0, 0, 0}, HexCase{"E3G000", 0, 0, 0xE3},
                                         HexCase{"0X12AB", 0, 0x12, 0xAB}, HexCase{"#0x00FF", 0, 0, 0xFF}),
                         [](const auto& testInfo) { return caseName(testInfo.param.text); });

TEST(AssetTest, EveryAppImageLoadsInItsRenderingMode)
{
    for (const AppImage image : allCases<AppImage>()) {
        const AssetImage loaded = AppImages::uiImage(image);
        EXPECT_FALSE(loaded.isEmpty()) << rawValue(image).toStdString();
        // Comparing two booleans checks both directions: templates must be marked as such, and
        // other images must not be.
        EXPECT_EQ(loaded.renderingMode == ImageRenderingMode::alwaysTemplate, AppImages::isTemplate(image))
            << rawValue(image).toStdString();
    }
    for (const char* name : {"watermarks", "alert", "success", "face_guidelines"}) {
        EXPECT_FALSE(AssetCatalog::named(name).isEmpty()) << name;
    }
    const QImage plus = AppImages::uiImage(AppImage::plus).image.bitmap();
    // The strokes of a plus cross at its centre and leave its corners bare, so these two pixels
    // tell a shape from a filled square.
    EXPECT_EQ(plus.pixelColor(plus.width() / 2, plus.height() / 2).alpha(), 255);
    EXPECT_EQ(plus.pixelColor(0, 0).alpha(), 0) << "a template keeps only the shape";
}

TEST(AssetTest, EachAssetIsRenderedOnceAndSharedAlsoWhenThreadsAskAtOnce)
{
    std::vector<std::future<AssetImage>> asked;
    for (int thread = 0; thread < 4; ++thread) {
        // std::launch::async makes the calls run on their own threads; the default policy could
        // put them off until get() and run them here one by one.
        asked.push_back(std::async(std::launch::async, [] { return AssetCatalog::named("face_guidelines"); }));
    }
    // Copies of one QImage share a cache key and separately made ones do not, so equal keys prove
    // a shared bitmap and not just equal pixels.
    const qint64 pixels = AssetCatalog::named("face_guidelines").image.bitmap().cacheKey();
    for (auto& answer : asked) {
        EXPECT_EQ(answer.get().image.bitmap().cacheKey(), pixels);
    }
    EXPECT_EQ(AssetCatalog::systemSymbol("xmark").image.bitmap().cacheKey(),
              AssetCatalog::systemSymbol("xmark").image.bitmap().cacheKey());
}

TEST(AssetTest, MissingAssetsGiveEmptyImagesAndFallbackColours)
{
    EXPECT_TRUE(AssetCatalog::named("no_such_asset").isEmpty());
    // An empty symbol stays empty through templateImage, so the two calls can be chained without a
    // check between them.
    EXPECT_TRUE(AssetCatalog::templateImage(AssetCatalog::systemSymbol("no_such_symbol")).isEmpty());
    EXPECT_FALSE(AssetCatalog::color("no_such_colour"));
}

// Each kit colour is its colour asset, not the fallback that stands in when the asset is missing.
TEST(AssetTest, KitColoursComeFromTheirColourAssets)
{
    const struct {
        const char* asset;
        const QColor& (*kitColour)();
        QColor fallback;
    } colours[] = {
        {"green", UIColor::green, QColor(52, 199, 89)},
        {"gray02", UIColor::gray02, QColor::fromRgbF(2.0F / 3, 2.0F / 3, 2.0F / 3)},
        {"gray08", UIColor::gray08, QColor(Qt::black)},
        {"lime", UIColor::lime, QColor(255, 255, 0)},
    };
    for (const auto& colour : colours) {
        const std::optional<QColor> asset = AssetCatalog::color(colour.asset);
        // Must be fatal, since the optional is dereferenced below.
        ASSERT_TRUE(asset) << colour.asset;
        EXPECT_EQ(colour.kitColour(), *asset) << colour.asset;
        EXPECT_NE(*asset, colour.fallback) << colour.asset << ": the asset cannot be told from the fallback";
    }
}

struct GlyphCase {
    const char* icon;
    QPointF insideGlyph; // in the icon's 48-point grid
};

class PopupIconTest : public testing::TestWithParam<GlyphCase> {};

// The popup draws its icon as a template: the glyph must be a hole in the disc, or the tint hides it.
TEST_P(PopupIconTest, GlyphIsCutOutOfTheTintedDisc)
{
    const QImage shape = AssetCatalog::templateImage(AssetCatalog::named(GetParam().icon)).image.bitmap();
    ASSERT_FALSE(shape.isNull());
    // Maps grid points to bitmap pixels at whatever size the icon was rendered: a bitmap 144
    // pixels wide gives 3, and (24, 20) becomes pixel (72, 60).
    const double scale = shape.width() / 48.0;
    const auto alphaAt = [&](QPointF point) { return shape.pixelColor((point * scale).toPoint()).alpha(); };
    EXPECT_EQ(alphaAt(GetParam().insideGlyph), 0);
    EXPECT_EQ(alphaAt(QPointF(8, 24)), 255) << "the disc itself is filled";
}

INSTANTIATE_TEST_SUITE_P(Icons, PopupIconTest,
                         testing::Values(GlyphCase{"alert", {24, 20}}, GlyphCase{"alert", {24, 35}},
                                         GlyphCase{"success", {28, 25}}, GlyphCase{"success", {16, 28}}),
                         [](const testing::TestParamInfo<GlyphCase>& testInfo) {
                             // The index keeps test names unique, as GoogleTest requires; both
                             // alert cases would otherwise have the same name.
                             return std::string(testInfo.param.icon) + "_" + std::to_string(testInfo.index);
                         });

} // namespace
} // namespace AssetTests
