/*
 * Checks a button's haptic ticks, its drawn look, its clicks and the pulse that runs beside it.
 * The tests drive real widgets with synthetic mouse events, then read back the haptics record, a
 * grabbed image or widget geometry. That record and the animation speed factor are process-wide
 * state, so the fixture resets the record before a test and puts the speed back after it. Pulse
 * tests need the main queue to run between a call and its check, because the animation starts and
 * stops some time after the call.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/AssetImage.h"
#include "TestSupport.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Style/AppFont.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <variant>

#include <gtest/gtest.h>

namespace ButtonsTests {
namespace {

class ButtonsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The fake platform outlives a single test, so entries left by an earlier one would show
        // up in this test's exact list comparisons.
        FakePlatform::shared().haptics->clear();
        AnimationTiming::speedFactor = 0.01;
    }
    // The factor is static: left at 0.01, it would also speed up tests of other fixtures in the
    // same process.
    void TearDown() override { AnimationTiming::speedFactor = 1.0; }
    // Returns a reference to the live record, so a test can clear it and see ticks that arrive
    // later.
    QStringList& played() { return FakePlatform::shared().haptics->played; }
};

TEST_F(ButtonsTest, HapticFeedbackPlaysItsPatternOnTheEngine)
{
    // The two impacts are prepared before they fire, and the order of the entries counts. The
    // notification and selection kinds leave a single entry, and none must leave the record empty.
    const std::vector<std::pair<HapticFeedback, QStringList>> table{
        {HapticFeedback::light, {"prepare light", "impact light"}},
        {HapticFeedback::heavy, {"prepare heavy", "impact heavy"}},
        {HapticFeedback::success, {"notification success"}},
        {HapticFeedback::error, {"notification error"}},
        {HapticFeedback::selectionChanged, {"selection"}},
        {HapticFeedback::none, {}},
    };
    HapticFeedbackManager manager;
    for (const auto& [feedback, expected] : table) {
        // One manager serves all rows and the record grows with each call, so without this a row
        // would also see the ticks of the rows before it.
        played().clear();
        manager.generate(feedback);
        EXPECT_EQ(played(), expected) << static_cast<int>(feedback);
    }
}

// The three looks as a person sees them, from the colour assets and fonts, whatever the adapter's integer.
struct LookCase {
    int adapterValue;
    QvButton::Template expected;
    std::variant<Qt::GlobalColor, const char*> title; // a fixed colour, or a colour asset's name
    std::variant<Qt::GlobalColor, const char*> background;
    const char* fontName;
    int fontSize;
};

// Turns either form of expected colour into a QColor. An asset name that isn't in the catalog is
// reported with EXPECT, since ASSERT can't be used in a function that returns a value; the caller
// then goes on with an invalid colour.
QColor colourOf(const std::variant<Qt::GlobalColor, const char*>& colour)
{
    if (const auto* fixed = std::get_if<Qt::GlobalColor>(&colour)) {
        return *fixed;
    }
    const std::optional<QColor> asset = AssetCatalog::color(std::get<const char*>(colour));
    EXPECT_TRUE(asset) << std::get<const char*>(colour);
    return asset.value_or(QColor());
}

TEST_F(ButtonsTest, TemplateAdapterSelectsTheLookTheButtonIsDrawnIn)
{
    // The values 0, 1 and 2 have looks of their own. The last two rows lie just outside that
    // range, above and below, and must both fall back to green.
    const std::vector<LookCase> table{
        {0, QvButton::Template::green, Qt::white, "green", "SFProDisplay-Heavy", 22},
        {1, QvButton::Template::gray, "gray08", "gray02", "SFProDisplay-Bold", 20},
        {2, QvButton::Template::white, Qt::black, Qt::white, "SFProDisplay-Bold", 23},
        {3, QvButton::Template::green, Qt::white, "green", "SFProDisplay-Heavy", 22},
        {-1, QvButton::Template::green, Qt::white, "green", "SFProDisplay-Heavy", 22},
    };
    for (const LookCase& row : table) {
        SCOPED_TRACE(row.adapterValue);
        QvButton button;
        // Starting from gray means that the rows expecting green or white pass only if the adapter
        // really changes the template.
        button.setTemplate(QvButton::Template::gray);
        button.setTemplateAdapter(row.adapterValue);
        button.setText(QStringLiteral("Title"));
        button.resize(200, 56);
        EXPECT_EQ(button.buttonTemplate(), row.expected);
        EXPECT_EQ(button.font(), AppFont::named(row.fontName, row.fontSize));

        // RGB32 has no alpha channel, so the sampled pixels compare equal to opaque colours.
        const QImage drawn = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background = colourOf(row.background);
        // The point is 30 from the left edge and at half of the height of 56, left of the area
        // searched for the title below.
        EXPECT_EQ(drawn.pixelColor(30, 28), background) << "inside the capsule, beside the title";
        // The title's strokes: somewhere in the middle the title colour itself shows.
        const QColor title = colourOf(row.title);
        // Searches the middle 80 by 28 pixels of the 200 by 56 button and stops at the first
        // match. The three channel differences are summed and may reach 12, so a pixel off by 4 in
        // each channel still counts, while one off by 5, 4 and 4 does not.
        bool titleShows = false;
        for (int y = 14; y < 42 && !titleShows; ++y) {
            for (int x = 60; x < 140 && !titleShows; ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                titleShows = std::abs(pixel.red() - title.red()) + std::abs(pixel.green() - title.green()) +
                                 std::abs(pixel.blue() - title.blue()) <=
                             12;
            }
        }
        EXPECT_TRUE(titleShows) << "no pixel of the title colour " << title.name().toStdString();
    }
    // The strict conversion refuses 3, the same number that the adapter above turns into green.
    EXPECT_FALSE(QvButton::templateFromRawValue(3).has_value());
}

TEST_F(ButtonsTest, TicksOnceAtPressEvenWhenDraggedOffAndDisabledKeepsItsLook)
{
    QWidget window;
    auto* button = new QvButton(&window);
    button->setGeometry(10, 10, 200, 56);
    window.resize(300, 100);
    window.show();
    // Half of the height of 56, which makes the ends full half circles.
    EXPECT_EQ(button->cornerRadius(), 28);

    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    // Positions are in the button's own coordinates, so (250, 90) lies outside its 200 by 56 area.
    // The release there must not click, yet the tick given at the press stays on record.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(250, 90));
    EXPECT_EQ(played(), (QStringList{"prepare light", "impact light"}));
    EXPECT_EQ(clicks.count(), 0);

    const QColor background = button->backgroundColor();
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button->backgroundColor(), background);
}

TEST_F(ButtonsTest, PulseStartedTwiceRunsOnceAndNeedsAParentView)
{
    // Without a parent the start is ignored altogether: no animator is made and no haptic timer
    // runs.
    QvButton orphan;
    orphan.startPulseAnimation(3);
    EXPECT_EQ(orphan.pulseAnimator(), nullptr);
    EXPECT_FALSE(orphan.isHapticTimerActive());

    QWidget window;
    auto* button = new QvButton(&window);
    button->setGeometry(50, 50, 200, 56);
    window.show();
    button->startPulseAnimation(3);
    // The second start must neither add another animator nor disturb the first.
    button->startPulseAnimation(3);
    ASSERT_TRUE(runMainQueueUntil([&] { return button->pulseAnimator()->isAnimating(); }));
    // Gives anything the second start may have queued time to run before the animators are
    // counted.
    runMainQueueFor(std::chrono::milliseconds(20));
    const auto pulses = window.findChildren<PulseAnimator*>();
    // A fatal check, because front() on an empty list is undefined.
    ASSERT_EQ(pulses.size(), 1);
    EXPECT_EQ(pulses.front()->geometry().center(), button->geometry().center());
    EXPECT_TRUE(button->isHapticTimerActive());
    ASSERT_TRUE(runMainQueueUntil([&] { return played().contains("impact light"); }));

    button->stopPulseAnimation();
    // The haptic timer stops within the call itself, whereas the animation may take a while to end
    // and is therefore waited for.
    EXPECT_FALSE(button->isHapticTimerActive());
    ASSERT_TRUE(runMainQueueUntil([&] { return !button->pulseAnimator()->isAnimating(); }));
}

TEST_F(ButtonsTest, ThePulseFollowsItsButtonThroughEveryLayoutPass)
{
    // GIVEN a pulsing button that its screen's layout centres and stretches across the width
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 0, 24, 0);
    auto* button = new QvButton;
    button->setFixedHeight(56);
    column->addStretch();
    // Adding the button to the layout makes the window its parent, which the pulse needs in order
    // to start.
    column->addWidget(button);
    column->addStretch();
    window.resize(390, 844);
    window.show();
    button->startPulseAnimation(3);
    ASSERT_TRUE(runMainQueueUntil([&] { return button->pulseAnimator()->isAnimating(); }));

    // WHEN the window takes other sizes, THEN the pulse keeps the button's centre and grows from its size
    for (const QSize size : {QSize(360, 640), QSize(900, 500), QSize(390, 844)}) {
        // The pulse is already running here and isn't restarted, so it has to follow the new
        // geometry by itself. The last size equals the first, which also covers the way back.
        window.resize(size);
        // Lets pending resize and layout events run before the two geometries are compared.
        QCoreApplication::processEvents();
        const QRect pulse = button->pulseAnimator()->geometry();
        EXPECT_EQ(pulse.center(), button->geometry().center()) << size.width();
        // Whole pixels that cover the largest pulse: up to one more on each side.
        EXPECT_NEAR(pulse.width(), button->width() * 1.1, 2) << size.width();
        // The button's height is fixed at 56, so the target is 84 at all three window sizes and 82
        // to 86 passes. The width does vary: a 360 wide window leaves 312 between the margins,
        // which gives 343.2.
        EXPECT_NEAR(pulse.height(), button->height() * 1.5, 2) << size.width();
    }
}

TEST(PulseAnimatorTest, OpacityFollowsItsKeyFrames)
{
    // Opacity falls from 0.27 at the start to 0.1 at 66 percent and to nothing at the end, when
    // the scale reaches the 1.1 by 1.5 used in the layout test above.
    EXPECT_DOUBLE_EQ(PulseAnimator::opacityAt(0.0), 0.27);
    EXPECT_NEAR(PulseAnimator::opacityAt(0.66), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(PulseAnimator::opacityAt(1.0), 0.0);
    EXPECT_EQ(PulseAnimator::scaleAt(1.0), QSizeF(1.1, 1.5));
}

} // namespace
} // namespace ButtonsTests
