#include "Extensions/UIKit/YuvBlending.h"

#include <gtest/gtest.h>

#include <array>

namespace YuvBlendingTests {
namespace {

struct ColourCase {
    const char* name;
    QColor colour;
    // BT.601 at limited range, as players read the encoder's frames.
    std::array<int, 3> expected;
};

class YuvConversionTest : public testing::TestWithParam<ColourCase> {};

TEST_P(YuvConversionTest, ConvertsToLimitedRangeBt601)
{
    QImage pixels(4, 2, QImage::Format_RGB32);
    pixels.fill(GetParam().colour);

    const Yuv420Buffer planes = YuvBlending::converted(pixels);

    ASSERT_EQ(planes.size(), QSize(4, 2));
    ASSERT_EQ(planes.planeSize(1), QSize(2, 1));
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_NEAR(planes.at(plane, 1, 0), GetParam().expected[plane], 1) << "plane " << plane;
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, YuvConversionTest,
                         testing::Values(ColourCase{"Black", Qt::black, {16, 128, 128}},
                                         ColourCase{"White", Qt::white, {235, 128, 128}},
                                         ColourCase{"Red", Qt::red, {81, 90, 240}},
                                         ColourCase{"Green", QColor(0, 255, 0), {145, 54, 34}},
                                         ColourCase{"Blue", Qt::blue, {41, 240, 110}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A chroma sample is the mean of its 2 x 2 pixels; a last odd column or row stands for itself alone.
TEST(YuvBlendingTest, ChromaIsTheMeanOfItsPixelsAlsoAtOddEdges)
{
    QImage pixels(3, 3, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    pixels.setPixel(0, 0, qRgb(255, 0, 0));
    pixels.setPixel(1, 1, qRgb(255, 0, 0));

    const Yuv420Buffer planes = YuvBlending::converted(pixels);

    ASSERT_EQ(planes.planeSize(2), QSize(2, 2));
    // Half red, half blue: the mean of their red differences (240 and 110).
    EXPECT_NEAR(planes.at(2, 0, 0), 175, 1);
    for (const QPoint edge : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
        EXPECT_NEAR(planes.at(2, edge.x(), edge.y()), 110, 1) << edge.x() << "," << edge.y();
    }
}

// Premultiplied colours with their alpha: laid over a frame, a half transparent white is half way to white,
// a transparent pixel leaves the frame as it was, an opaque one replaces it.
TEST(YuvBlendingTest, CompositeLaysTranslucentColoursOverTheFrame)
{
    QImage layer(4, 2, QImage::Format_ARGB32);
    layer.setPixel(0, 0, qRgba(255, 255, 255, 128));
    layer.setPixel(1, 0, qRgba(255, 255, 255, 128));
    layer.setPixel(0, 1, qRgba(255, 255, 255, 128));
    layer.setPixel(1, 1, qRgba(255, 255, 255, 128));
    for (const QPoint point : {QPoint(2, 0), QPoint(3, 0), QPoint(2, 1), QPoint(3, 1)}) {
        layer.setPixel(point, qRgba(0, 0, 0, point.x() == 2 ? 0 : 255));
    }
    QImage grey(4, 2, QImage::Format_RGB32);
    grey.fill(QColor(100, 100, 100));
    Yuv420Buffer frame = YuvBlending::converted(grey);
    const int greyLuma = frame.at(0, 0, 0);

    YuvBlending::composite(frame.frame(), YuvBlending::converted(layer), YuvBlending::alphaPlanes(layer), 256,
                           QRect(0, 0, 4, 2));

    EXPECT_NEAR(frame.at(0, 0, 0), (greyLuma + 235) / 2, 1);
    EXPECT_EQ(frame.at(0, 2, 0), greyLuma);
    EXPECT_EQ(frame.at(0, 3, 0), 16);
    EXPECT_EQ(frame.at(1, 0, 0), 128);
}

} // namespace
} // namespace YuvBlendingTests
