/*
 * Exercises helpers that read and change a navigation bar's background images, shadow line and
 * clear state, then shows a real navigation controller to see how its bar and screen overlap. The
 * helper tests need no window: they set a value on a fresh bar and read it back through the
 * helpers or the bar itself. The last test compares geometry and grabbed pixels, so it must wait
 * until the window is exposed.
 */
#include "Extensions/UINavigationBar.h"
#include "UIComponents/Framework/NavigationController.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace UINavigationBarTests {
namespace {

TEST(UINavigationBarTest, ClearBackgroundReadsTrueOnlyOnATranslucentBar)
{
    NavigationBar bar;
    EXPECT_FALSE(UINavigationBar::clearBackground(bar));
    UINavigationBar::setClearBackground(bar, true);
    EXPECT_TRUE(UINavigationBar::clearBackground(bar));
    EXPECT_TRUE(UINavigationBar::shadowHidden(bar));
    // The clear state is represented by an image of zero height, so an image must be present
    // before its height is read.
    ASSERT_TRUE(UINavigationBar::image(bar));
    EXPECT_EQ(UINavigationBar::image(bar)->height(), 0);

    // Turning translucency off changes the answer without a call to setClearBackground, so the
    // reading depends on the bar's current state and not on a remembered flag.
    bar.setTranslucent(false);
    EXPECT_FALSE(UINavigationBar::clearBackground(bar));
    bar.setTranslucent(true);

    UINavigationBar::setClearBackground(bar, false);
    EXPECT_FALSE(UINavigationBar::image(bar));
    EXPECT_FALSE(UINavigationBar::imageCompact(bar));
    EXPECT_FALSE(UINavigationBar::shadowHidden(bar));
    EXPECT_FALSE(bar.shadowImage()) << "the default line returns";
}

TEST(UINavigationBarTest, BackgroundImagesBelongToTheirMetrics)
{
    NavigationBar bar;
    // The pixels are left unfilled because only the heights, 44 and 32, are compared to tell the
    // two images apart.
    QImage wide(4, 44, QImage::Format_ARGB32_Premultiplied);
    QImage compact(4, 32, QImage::Format_ARGB32_Premultiplied);
    UINavigationBar::setImage(bar, wide);
    UINavigationBar::setImageCompact(bar, compact);
    EXPECT_EQ(UINavigationBar::image(bar)->height(), 44);
    EXPECT_EQ(UINavigationBar::imageCompact(bar)->height(), 32);
    // Removing the regular image must leave the compact one, as the two are stored separately.
    UINavigationBar::setImage(bar, std::nullopt);
    EXPECT_FALSE(UINavigationBar::image(bar));
    EXPECT_TRUE(UINavigationBar::imageCompact(bar));
}

TEST(UINavigationBarTest, ColourShadowImageDrawsTheLineAndReadsWhite)
{
    NavigationBar bar;
    UINavigationBar::setColorShadowImage(bar, Qt::red);
    // The getter does not report the colour that was set: red goes in and white is read back. The
    // red is found in the shadow image's own pixels.
    EXPECT_EQ(UINavigationBar::colorShadowImage(bar), QColor(Qt::white));
    ASSERT_TRUE(bar.shadowImage());
    EXPECT_FALSE(bar.shadowImage()->isNull());
    EXPECT_EQ(bar.shadowImage()->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(UINavigationBar::shadowHidden(bar)) << "a visible line is not hidden";
}

// A root screen that paints itself one colour, as the dark screens do.
class PaintedScreen final : public ViewController {
protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, QColor(7, 10, 37));
        view->setPalette(palette);
        // A plain child widget does not paint its palette's window colour unless this is on;
        // without it the pixel checks would see whatever lies behind.
        view->setAutoFillBackground(true);
        return view;
    }
};

TEST(NavigationBarTest, ScreensExtendUnderABarThatDrawsNothingOfItsOwn)
{
    NavigationController navigation(std::make_unique<PaintedScreen>());
    navigation.view()->resize(390, 844);
    navigation.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigation.view()));

    QWidget* screen = navigation.topViewController()->view();
    EXPECT_EQ(screen->geometry(), QRect(0, 0, 390, 844)) << "the screen reaches the window's top";
    NavigationBar* bar = navigation.navigationBar();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 390, NavigationBar::height));
    // The grab covers the bar's full height plus four rows. Finding the screen's colour at a point
    // in the bar's area means the bar painted nothing over it there.
    const QImage top = navigation.view()->grab(QRect(0, 0, 390, NavigationBar::height + 4)).toImage();
    for (const QPoint point : {QPoint(200, 2), QPoint(200, NavigationBar::height - 1), QPoint(380, 20)}) {
        EXPECT_EQ(top.pixelColor(point), QColor(7, 10, 37)) << point.x() << "," << point.y();
    }
}

} // namespace
} // namespace UINavigationBarTests
