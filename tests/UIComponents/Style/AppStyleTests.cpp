/*
 * Checks the app's look by showing widgets, grabbing them as images and reading single pixels, and
 * checks layout by geometry. Colours are compared either exactly or by a contrast ratio worked out
 * from their luminance. The style is set on the test's own widgets and not on the application, so
 * tests do not affect each other. The last tests click through an action sheet and record the
 * chosen indexes in the fixture.
 */
#include "Extensions/UIKit/UIColor.h"
#include "Platform/Foundation/AssetImage.h"
#include "UIComponents/ActionSheet/ActionSheetView.h"
#include "UIComponents/Framework/TabBarController.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Styles/LinearGradient.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace AppStyleTests {
namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each sRGB channel is
// made linear before weighting; alpha is ignored.
double luminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The order of the colours does not matter, since the lighter always goes on top. Equal colours
// give 1, black and white give 1.05 / 0.05 = 21, and the added 0.05 keeps black from dividing by
// zero.
double contrast(const QColor& first, const QColor& second)
{
    const double one = luminance(first);
    const double other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// The strongest contrast any pixel of the picture has with the colour.
double strongestContrast(const QImage& picture, const QColor& background)
{
    // 1 is the lowest ratio there is, so an empty picture also returns 1.
    double strongest = 1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            strongest = std::max(strongest, contrast(picture.pixelColor(x, y), background));
        }
    }
    return strongest;
}

// A screen with the app's look, as the app installs it, without changing the look of the other tests.
class StyledScreen : public testing::Test {
protected:
    void SetUp() override
    {
        screen.setPalette(AppStyle::palette());
        screen.setStyleSheet(AppStyle::styleSheet());
        screen.setAutoFillBackground(true);
        screen.resize(390, 844);
    }

    QWidget screen;
};

TEST_F(StyledScreen, PlainPushButtonsAreReadableOnTheDarkScreens)
{
    auto* column = new QVBoxLayout(&screen);
    auto* button = new QPushButton(QStringLiteral("Shuffle"));
    // The layout makes the button a child of the screen. That is how it inherits the style sheet,
    // and the screen deletes it.
    column->addWidget(button, 0, Qt::AlignCenter);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    const QImage picture = button->grab().toImage();
    // Three pixels below the top edge at the middle: past the edge and above the title, so it
    // shows the plain fill.
    const QColor fill = picture.pixelColor(picture.width() / 2, 3);
    EXPECT_EQ(fill, AppStyle::raisedSurface()) << "not the desktop's light grey";
    // 4.5 is the WCAG minimum for normal text. The strongest pixel is used because the smoothed
    // edges of the glyphs blend into the fill.
    EXPECT_GE(strongestContrast(picture, fill), 4.5) << "the title stands out from the button";
    EXPECT_GE(contrast(fill, AppStyle::navyBackground()), 1.2) << "the button stands out from the screen";
}

TEST(AppStyleTest, TheBrandPinkIsOneColourAndTheGradientStartsWithIt)
{
    EXPECT_EQ(UIColor::pink(), UIColor::fromHex(QStringLiteral("#E30C80")));
    EXPECT_EQ(LinearGradient::style(GradientStyle::accent).stops().front().second, UIColor::pink());
}

struct CornersCase {
    const char* name;
    AppStyle::RoundedCorners corners;
    // Top-left, top-right, bottom-left, bottom-right: whether the screen behind shows there.
    std::array<bool, 4> cut;
};

class BackgroundCornersTest : public testing::TestWithParam<CornersCase> {};

// A background is drawn in its fill, left to right for a gradient, and rounded only at the corners it names.
TEST_P(BackgroundCornersTest, FillsTheWidgetAndRoundsOnlyTheNamedCorners)
{
    QWidget screen;
    screen.setObjectName(QStringLiteral("screen"));
    // Black behind the tag makes a cut corner easy to tell, as the gradient's own colours are not
    // black.
    AppStyle::setBackground(screen, Qt::black);
    screen.resize(120, 60);
    auto* tag = new QWidget(&screen);
    tag->setObjectName(QStringLiteral("tag"));
    tag->setGeometry(10, 10, 100, 40);
    AppStyle::setBackground(*tag, LinearGradient::style(GradientStyle::accent), 12, GetParam().corners);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    // The screen is grabbed and not the tag, so that the picture includes what shows behind the
    // tag's corners.
    const QImage picture = screen.grab().toImage();
    // The outermost pixels of the tag: it starts at 10, 10 and is 100 by 40, so its last column is
    // 10 + 100 - 1 = 109 and its last row 10 + 40 - 1 = 49.
    const std::array<QPoint, 4> corners{QPoint(10, 10), QPoint(109, 10), QPoint(10, 49), QPoint(109, 49)};
    for (std::size_t index = 0; index < corners.size(); ++index) {
        EXPECT_EQ(picture.pixelColor(corners[index]) == QColor(Qt::black), GetParam().cut[index]) << "corner " << index;
    }
    // Row 30 is clear of the corners, which with radius 12 reach down to row 21 and begin again at
    // 38. Two pixels in, the gradient has already moved a little from its first colour, hence the
    // tolerance of 8.
    EXPECT_LE(std::abs(picture.pixelColor(12, 30).red() - UIColor::pink().red()), 8) << "pink on the left";
    EXPECT_GE(picture.pixelColor(107, 30).blue(), 240) << "violet on the right";
}

INSTANTIATE_TEST_SUITE_P(
    Corners, BackgroundCornersTest,
    testing::Values(CornersCase{"All", AppStyle::RoundedCorners::all, {true, true, true, true}},
                    CornersCase{"Top", AppStyle::RoundedCorners::top, {true, true, false, false}},
                    CornersCase{"BottomRight", AppStyle::RoundedCorners::bottomRight, {false, false, false, true}}),
    [](const testing::TestParamInfo<CornersCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(AppStyleTest, TemplateImagesTakeTheirColourAndKeepTheirShape)
{
    QImage shape(4, 4, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    // One opaque pixel in a transparent picture: the tint has to replace its black and leave the
    // others see-through.
    shape.setPixelColor(1, 1, Qt::black);
    const QImage white = AppStyle::tinted(shape, Qt::white);
    EXPECT_EQ(white.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(white.pixelColor(0, 0).alpha(), 0);
    // A missing image gives a null icon and not an empty coloured one.
    EXPECT_TRUE(AppStyle::templateIcon(QImage(), Qt::white).isNull());
}

TEST(TabBarLookTest, BarIsFortyNinePointsAcrossTheWidthWithTheSelectedImageInTheTint)
{
    TabBarController tabs;
    // Twice the 26-point icon size and filled throughout, so the centre pixel read below shows the
    // tint alone.
    QImage shape(52, 52, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::black);
    std::vector<std::pair<std::unique_ptr<ViewController>, TabBarController::TabBarItem>> items;
    for (int tag = 0; tag < 3; ++tag) {
        items.emplace_back(std::make_unique<ViewController>(),
                           TabBarController::TabBarItem{QString(), QIcon(QPixmap::fromImage(shape)), tag});
    }
    tabs.setViewControllers(std::move(items));
    // Set after the tabs are in, so icons that already exist have to take the new tint.
    tabs.setTintColor(UIColor::fromHex(QStringLiteral("#E30C80")));
    tabs.view()->resize(390, 844);
    tabs.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs.view()));

    QTabBar* bar = tabs.tabBar();
    EXPECT_EQ(bar->height(), 49);
    EXPECT_EQ(bar->width(), 390);
    EXPECT_EQ(bar->iconSize(), QSize(26, 26));
    // Reads the icon's own pixmap for a state, not the painted bar. On is the picture of a
    // selected tab, Off that of an unselected one.
    const auto centre = [bar](int index, QIcon::State state) {
        const QImage image = bar->tabIcon(index).pixmap(QSize(26, 26), QIcon::Normal, state).toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_EQ(centre(0, QIcon::On), UIColor::pink());
    EXPECT_EQ(centre(1, QIcon::Off), AppStyle::unselectedTint());
    // The last column of a 390 wide bar is 389; a smaller value would mean a gap after the third
    // tab.
    EXPECT_EQ(bar->tabRect(2).right(), 389) << "the tabs share the whole width";
    for (int index = 0; index < bar->count(); ++index) {
        EXPECT_EQ(bar->tabRect(index).height(), 49) << "tab " << index << " takes a tap over the bar's whole height";
    }
}

class ActionSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(390, 844);
        window.show();
        // A fatal failure in SetUp makes GoogleTest skip the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Each choice is appended to chosen as an index into the given actions, so a test can see both
    // which action ran and how often.
    ActionSheetView* show(std::vector<ActionSheetView::Action> actions)
    {
        return ActionSheetView::showOver(window, QStringLiteral("Source"), std::nullopt, std::move(actions), Qt::white,
                                         [this](std::size_t index) { chosen.push_back(index); });
    }

    QWidget window;
    std::vector<std::size_t> chosen;
};

TEST_F(ActionSheetTest, SpansTheWindowsWidthAtItsBottomWithCancelLast)
{
    // Cancel is given first on purpose: buttons() keeps the order of the list, so index 0 is
    // cancel even though it is placed lowest.
    ActionSheetView* sheet = show({{QStringLiteral("Cancel"), ActionSheetView::Role::cancel},
                                   {QStringLiteral("Photo library")},
                                   {QStringLiteral("Camera")}});
    QTest::qWait(20);
    EXPECT_EQ(sheet->geometry(), window.rect());
    const QRect panel = sheet->panel()->geometry();
    EXPECT_EQ(panel.left(), 0);
    EXPECT_EQ(panel.width(), 390);
    EXPECT_EQ(panel.bottom(), 843);
    const auto top = [sheet](std::size_t index) {
        QPushButton* button = sheet->buttons()[index];
        return button->mapTo(sheet, QPoint(0, 0)).y();
    };
    EXPECT_LT(top(1), top(2));
    EXPECT_GT(top(0), top(2)) << "cancel stands apart at the bottom";
    for (QPushButton* button : sheet->buttons()) {
        EXPECT_GE(button->height(), 44);
        // At most 16 is left free on each side, so a button is at least 390 - 32 = 358 wide.
        EXPECT_GE(button->width(), 390 - 2 * 16);
    }

    window.resize(500, 700);
    QTest::qWait(20);
    EXPECT_EQ(sheet->geometry(), window.rect()) << "the sheet follows the window";
}

TEST_F(ActionSheetTest, OnlyAnActionClosesTheSheetAndItIsGoneBeforeTheChoiceRuns)
{
    // The QPointer turns null once the sheet is deleted, which the last check relies on.
    QPointer<ActionSheetView> sheet = show({{QStringLiteral("Photo library")}, {QStringLiteral("Camera")}});
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(195, 50));
    EXPECT_TRUE(sheet->isVisible()) << "a tap on the dimmed screen does nothing";
    EXPECT_TRUE(chosen.empty());

    QTest::mouseClick(sheet->buttons()[1], Qt::LeftButton);
    // Read straight after the click, so the choice has to run within it and not on a later turn.
    EXPECT_EQ(chosen, std::vector<std::size_t>{1});
    // Deferred deletions wait for an event loop, which does not run here, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
} // namespace AppStyleTests
