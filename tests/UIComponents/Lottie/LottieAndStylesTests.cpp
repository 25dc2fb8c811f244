/*
 * Checks animation playback and the look of buttons and gradients by rendering images or reading
 * computed values, with no window shown. Playback and the press effect advance over time, so those
 * tests pump the main queue until the expected state appears. The other checks compare colours,
 * sizes and gradient stops directly.
 */
#include "Platform/Lottie/LottieAnimation.h"
#include "TestSupport.h"
#include "UIComponents/Lottie/LottieView.h"
#include "UIComponents/Styles/CapsuleButton.h"
#include "UIComponents/Styles/GrowingCircleButton.h"
#include "UIComponents/Styles/LinearGradient.h"

#include <QTest>

#include <gtest/gtest.h>

namespace LottieAndStylesTests {
namespace {

// Counts every pixel that is not fully transparent, so faint antialiased edges count too.
int paintedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

TEST(LottieView, PlaysTheCircleLoaderInALoopFittingItsArea)
{
    LottieView view(AnimationQuark::circleLoader);
    view.resize(200, 100);

    ASSERT_TRUE(view.hasAnimation());
    EXPECT_TRUE(view.isPlaying());
    const QImage frame = view.currentImage();
    EXPECT_EQ(frame.size(), QSize(200, 100));
    // The centred square spans x 50 to 150. The crop below ends at 45, five pixels short of its
    // left edge.
    EXPECT_GT(paintedPixels(frame), 500);
    // Kept square: nothing is drawn in the margins left and right of the centred 100 x 100 square.
    EXPECT_EQ(paintedPixels(frame.copy(0, 0, 45, 100)), 0);

    const int start = view.currentFrame();
    // Waits for any different frame, not a higher one, because a looping animation can jump back
    // to the start.
    EXPECT_TRUE(runMainQueueUntil([&] { return view.currentFrame() != start; }));
    view.setQuark(AnimationQuark::circleLoader);
    EXPECT_TRUE(view.hasAnimation());
}

TEST(LottieAnimation, FramesMoveAndUnknownOrMalformedAnimationsGiveNone)
{
    const auto animation = LottieAnimation::named("circle_loader");
    ASSERT_TRUE(animation);
    // Valid frames are 0 to 44, so frame 45 below must render the same image as frame 0.
    EXPECT_EQ(animation->frameCount(), 45);
    EXPECT_NE(animation->render(0, {100, 100}), animation->render(20, {100, 100}));
    // Frame numbers wrap.
    EXPECT_EQ(animation->render(45, {100, 100}), animation->render(0, {100, 100}));

    EXPECT_FALSE(LottieAnimation::named("no_such_animation"));
    // The JSON breaks off inside the layers array, so parsing has to fail and give no animation.
    EXPECT_FALSE(LottieAnimation::fromData("{\"v\": 5, \"layers\": [", "broken"));
}

TEST(CapsuleButton, DarkensWhilePressedAndStaysWithin320Points)
{
    const CapsuleButtonStyle pink{CapsuleButtonStyle::Scheme::pink};
    EXPECT_EQ(pink.backgroundColor(false), QColor(0xE3, 0x0C, 0x80));
    // Brightness -0.2 takes 51 of 255 from every component, down to 0.
    EXPECT_EQ(pink.backgroundColor(true), QColor(176, 0, 77));
    EXPECT_EQ(CapsuleButtonStyle{CapsuleButtonStyle::Scheme::green}.backgroundColor(false), QColor(0x3E, 0xD1, 0x70));
    EXPECT_EQ(CapsuleButtonStyle::fontName(), "Fredoka-Semibold");
    EXPECT_EQ(CapsuleButtonStyle::font().pixelSize(), 28);

    // Eighty wide letters at 28 pixels need far more than 320, so the hint is capped. The resize
    // below shows that the cap also binds an explicit size.
    CapsuleButton button(QString(80, QChar('W')), pink);
    EXPECT_EQ(button.sizeHint().width(), 320);
    button.resize(1000, 60);
    EXPECT_EQ(button.width(), 320);
}

TEST(GrowingCircleButton, GrowsToOnePointTwoWhilePressedWithoutChangingItsFrame)
{
    GrowingCircleButton button(GrowingCircleButtonStyle{GrowingCircleButtonStyle::Scheme::clear});
    button.resize(200, 200);
    EXPECT_EQ(button.size(), QSize(60, 60));

    QTest::mousePress(&button, Qt::LeftButton);
    // Compares exactly, so the animation has to land on its end value and not merely come close.
    // Only the label scales; the button keeps its 60 x 60 frame.
    EXPECT_TRUE(runMainQueueUntil([&] { return button.labelScale() == 1.2; }));
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(runMainQueueUntil([&] { return button.labelScale() == 1.0; }));
    EXPECT_EQ(button.size(), QSize(60, 60));
    // Ease-out: most of the change happens early.
    EXPECT_GT(GrowingCircleButtonStyle::easing().valueForProgress(0.5), 0.6);
}

TEST(LinearGradient, StylesHaveTheirStopsAndDirections)
{
    const QLinearGradient accent = LinearGradient::style(GradientStyle::accent);
    EXPECT_EQ(accent.start(), QPointF(0, 0.5));
    EXPECT_EQ(accent.finalStop(), QPointF(1, 0.5));
    EXPECT_EQ(accent.stops(), (QGradientStops{{0, QColor(0xE3, 0x0C, 0x80)}, {1, QColor(0x9A, 0x00, 0xFF)}}));

    const QLinearGradient background = LinearGradient::style(GradientStyle::background);
    EXPECT_EQ(background.start(), QPointF(0, 0));
    EXPECT_EQ(background.finalStop(), QPointF(1, 1));
    // Stops the test here if a stop is missing, since the lines below index into the list.
    ASSERT_EQ(background.stops().size(), 3);
    EXPECT_EQ(background.stops()[0].second, QColor(0x0E, 0x16, 0x44));
    EXPECT_EQ(background.stops()[1].first, 0.5);
    EXPECT_NEAR(background.stops()[1].second.alphaF(), 0.3, 0.01);
    EXPECT_EQ(background.stops()[2].second.alpha(), 0);
    // In this mode the start and end points are fractions of the painted shape, so (0,0) to (1,1)
    // is its diagonal at any size.
    EXPECT_EQ(background.coordinateMode(), QGradient::ObjectBoundingMode);
}

} // namespace
} // namespace LottieAndStylesTests
