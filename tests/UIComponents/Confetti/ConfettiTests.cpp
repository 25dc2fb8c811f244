/*
 * Runs confetti cells and the view that emits them on hand-fed time, and checks the numbers that
 * come out. A view turns its type, intensity and colour choice into cells on startConfettis,
 * asking a picture callback for the image. Each advance then moves the emitter on by the given
 * time, so piece counts can be worked out exactly. The fixture supplies a fixed picture, a fake
 * logger and a view 300 wide, which the position checks rely on. Only the duration test waits on
 * the main queue, because that stop comes by itself.
 */
#include "Fakes/FakeLoggerManager.h"
#include "Support/CaseName.h"
#include "TestSupport.h"
#include "UIComponents/Confetti/ConfettiView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ConfettiTests {
namespace {

QImage piece()
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

class ConfettiViewTest : public testing::Test {
protected:
    ConfettiViewTest() { view.resize(300, 500); }

    // The logger and the request list are declared before the view, so they exist when its
    // callback can first run and are destroyed after it.
    FakeLoggerManager logger;
    std::vector<ConfettiType> requested;
    ConfettiView view{[this](ConfettiType type) {
                          requested.push_back(type);
                          return std::pair{piece(), 2.0};
                      },
                      logger};
};

struct IntensityCase {
    float intensity;
    double birthRate;
    double lifetime;
    double velocity;
    double scaleSpeed;
};

class ConfettiCellTest : public testing::TestWithParam<IntensityCase> {};

TEST_P(ConfettiCellTest, IntensityMultipliesEveryRate)
{
    // Both intensities, 0.5 and 1, are exact as float, so products such as 80 * i lose nothing
    // before they are compared as doubles.
    const float i = GetParam().intensity;
    const ConfettiCell cell = ConfettiCell::make(i, Qt::white, piece(), 2);

    EXPECT_DOUBLE_EQ(cell.birthRatePerSecond, GetParam().birthRate);
    EXPECT_DOUBLE_EQ(cell.lifetimeSeconds, GetParam().lifetime);
    EXPECT_DOUBLE_EQ(cell.lifetimeRangeSeconds, 0);
    EXPECT_DOUBLE_EQ(cell.velocityPointsPerSecond, GetParam().velocity);
    EXPECT_DOUBLE_EQ(cell.velocityRangePointsPerSecond, 80 * i);
    EXPECT_DOUBLE_EQ(cell.emissionLongitude, std::numbers::pi);
    EXPECT_DOUBLE_EQ(cell.emissionRange, std::numbers::pi);
    EXPECT_DOUBLE_EQ(cell.spinRadiansPerSecond, 3.5 * i);
    EXPECT_DOUBLE_EQ(cell.spinRangeRadiansPerSecond, 4 * i);
    EXPECT_DOUBLE_EQ(cell.scale, 1);
    EXPECT_DOUBLE_EQ(cell.scaleRange, i);
    EXPECT_DOUBLE_EQ(cell.scaleSpeedPerSecond, GetParam().scaleSpeed);
}

// The two rows differ by a factor of two throughout: 20 births at intensity 1 become 10 at 0.5,
// and a velocity of 350 becomes 175. A rate that ignored the intensity would fail one of them.
INSTANTIATE_TEST_SUITE_P(Intensities, ConfettiCellTest,
                         testing::Values(IntensityCase{0.5f, 10, 7, 175, -0.05}, IntensityCase{1, 20, 14, 350, -0.1}),
                         [](const auto& testInfo) { return "intensity" + caseName(testInfo.param.intensity); });

TEST(ConfettiCell, ColourTintsThePictureAndWhiteKeepsIt)
{
    // One opaque white pixel and one fully transparent one: the tint has to replace the first and
    // must leave the second transparent instead of filling the whole rectangle.
    QImage twoTone(2, 1, QImage::Format_ARGB32_Premultiplied);
    twoTone.setPixel(0, 0, qRgb(255, 255, 255));
    twoTone.setPixel(1, 0, qRgba(0, 0, 0, 0));

    const ConfettiCell tinted = ConfettiCell::make(1, QColor(242, 102, 68), twoTone, 1);
    EXPECT_EQ(tinted.contents.pixelColor(0, 0), QColor(242, 102, 68));
    EXPECT_EQ(tinted.contents.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(ConfettiCell::make(1, Qt::white, twoTone, 1).contents.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(ConfettiViewTest, AllColoursGiveOneCellPerPaletteColourAlongTheTopEdge)
{
    view.intensity = 1;
    view.startConfettis(std::nullopt, true);

    // The size is asserted first because the loop indexes five cells.
    ASSERT_EQ(view.emitter().cells().size(), 5u);
    for (size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(view.emitter().cells()[index].color, ConfettiView::palette()[index]);
        EXPECT_EQ(view.emitter().cells()[index].birthRatePerSecond, 20);
    }
    // The position is the middle of the emitting line, 300 / 2 = 150 on the top edge, so with a
    // width of 300 the pieces start anywhere from x = 0 to 300.
    EXPECT_EQ(view.emitter().position, QPointF(150, 0));
    EXPECT_EQ(view.emitter().size, QSizeF(300, 1));
    EXPECT_TRUE(view.isActive());

    // Five cells at 20 births per second for one second make 100 pieces.
    view.advance(1);
    EXPECT_EQ(view.emitter().pieces().size(), 100u);
    for (const ConfettiPiece& piece : view.emitter().pieces()) {
        EXPECT_GE(piece.position.x(), 0);
        EXPECT_LE(piece.position.x(), 300);
    }
}

TEST_F(ConfettiViewTest, OneWhiteCellOfTheTypeWithoutColours)
{
    view.type = ConfettiType::heart;
    view.startConfettis(std::nullopt, false);

    ASSERT_EQ(view.emitter().cells().size(), 1u);
    EXPECT_EQ(view.emitter().cells()[0].color, QColor(Qt::white));
    // A single entry shows that the picture was requested once, and for the type set just before
    // the start.
    EXPECT_EQ(requested, std::vector{ConfettiType::heart});
}

TEST_F(ConfettiViewTest, StopLetsThePiecesInFlightFinish)
{
    // Intensity 0.5 gives 10 births per second, so one second leaves 10 pieces in flight.
    view.intensity = 0.5;
    view.startConfettis(std::nullopt, false);
    view.advance(1);
    const size_t inFlight = view.emitter().pieces().size();
    ASSERT_EQ(inFlight, 10u);

    view.stopConfettis();
    EXPECT_FALSE(view.isActive());
    view.advance(1);
    EXPECT_EQ(view.emitter().pieces().size(), inFlight);
    // Their lifetime is 7 seconds.
    view.advance(6.5);
    // By now 8.5 seconds have passed since the start and 7.5 since the stop, so even the youngest
    // piece has outlived its 7 seconds.
    EXPECT_TRUE(view.emitter().pieces().empty());
    EXPECT_TRUE(view.emitter().isIdle());

    // A new start emits again.
    view.startConfettis(std::nullopt, false);
    view.advance(1);
    EXPECT_EQ(view.emitter().pieces().size(), 10u);
}

TEST_F(ConfettiViewTest, DurationStopsTheEmissionByItself)
{
    view.startConfettis(0.05, true);
    // The stop arrives through the main queue, so the test has to let the queue run instead of
    // calling advance.
    EXPECT_TRUE(runMainQueueUntil([&] { return !view.isActive(); }));
    EXPECT_EQ(view.emitter().birthRate, 0);
}

TEST(ConfettiView, MissingPictureIsLoggedAndEmitsNothing)
{
    FakeLoggerManager logger;
    // A null image stands for a missing asset. All colours are requested below, yet exactly one
    // message is expected, not one per colour.
    ConfettiView view([](ConfettiType) { return std::pair{QImage(), 1.0}; }, logger);
    view.type = ConfettiType::star;
    view.startConfettis(std::nullopt, true);

    EXPECT_EQ(logger.messages, QStringList{"Asset for confetti 'star' is missing"});
    EXPECT_TRUE(view.emitter().cells().empty());
}

TEST(ConfettiView, EveryTypeHasItsAsset)
{
    for (const ConfettiType type : allCases<ConfettiType>()) {
        // Built without arguments, the view uses its own picture source and not a fake, so a type
        // whose asset cannot be loaded fails here by name.
        ConfettiView view;
        view.type = type;
        view.startConfettis(std::nullopt, false);
        ASSERT_EQ(view.emitter().cells().size(), 1u) << rawValue(type).toStdString();
        EXPECT_FALSE(view.emitter().cells().front().contents.isNull());
    }
}

} // namespace
} // namespace ConfettiTests
