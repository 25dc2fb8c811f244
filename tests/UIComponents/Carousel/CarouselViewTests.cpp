/*
 * Drives a real carousel widget with synthetic mouse and wheel events and checks where it comes to
 * rest and what it signals. Events are delivered synchronously, so the offset can be read right
 * after a move, while settling needs the main queue to run. The fixture's two signal spies carry
 * the outcome: one records the end of scrolling, the other a selected item. Tests that wait for a
 * second rest have to clear the first spy beforehand.
 */
#include "Support/CaseName.h"
#include "TestSupport.h"
#include "UIComponents/Carousel/CarouselView.h"
#include "UIComponents/Framework/AnimationTiming.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace CarouselViewTests {
namespace {

// A 300 x 200 carousel of five 200 x 180 items, one step apart: item i rests at offset 200 * i.
class CarouselViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        carousel.layout().itemSize = QSizeF(200, 180);
        carousel.layout().scrollDirection = ScrollDirection::horizontal;
        // Five items put the last rest at offset 800, so the scrolls below never reach the far
        // end.
        carousel.setNumberOfItems(5);
        carousel.resize(300, 200);
        carousel.setItemPainter([](QPainter&, int, const QRectF&) {});
        // A hidden view is told its size only once shown.
        carousel.show();
        // Waits until the first layout has reached the view; input sent earlier would meet a
        // carousel without its final size.
        ASSERT_TRUE(runMainQueueUntil([&] { return carousel.centeredItem() == 0; }));
    }
    // Most tests here shorten the animations through this static factor, so it is put back even
    // for those that don't.
    void TearDown() override { AnimationTiming::speedFactor = 1.0; }

    // `buttons` is what is held down once the event has happened, `button` the one that caused it.
    // That is why release() passes NoButton for the first.
    void mouse(QEvent::Type type, QPointF position, Qt::MouseButtons buttons, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, position, carousel.mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&carousel, &event);
    }
    // `pixels` is a touchpad's exact distance and `angle` a wheel's turn in eighths of a degree.
    // Negative values scroll towards later items.
    void wheel(QPoint pixels, QPoint angle, Qt::ScrollPhase phase)
    {
        const QPointF at(150, 100);
        QWheelEvent event(at, carousel.mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(&carousel, &event);
    }
    void press(QPointF position) { mouse(QEvent::MouseButtonPress, position, Qt::LeftButton); }
    void move(QPointF position) { mouse(QEvent::MouseMove, position, Qt::LeftButton); }
    void release(QPointF position) { mouse(QEvent::MouseButtonRelease, position, Qt::NoButton); }
    // The finger rests before it lifts: no move comes, as none comes from a mouse held still.
    void holdStill() { runMainQueueFor(std::chrono::milliseconds(2 * CarouselView::heldStillMs)); }
    // True as soon as one end of scrolling is on record, including one from before the call.
    bool settles()
    {
        return runMainQueueUntil([&] { return ended.count() > 0; });
    }
    double offset() const { return carousel.contentOffset().x(); }

    CarouselView carousel;
    // Declared after the carousel because the spies connect to it on construction.
    QSignalSpy ended{&carousel, &CarouselView::didEndScrolling};
    QSignalSpy selected{&carousel, &CarouselView::itemSelected};
};

TEST_F(CarouselViewTest, APressDuringAGlideReleasedWithoutADragComesToRestOnAnItem)
{
    carousel.scrollToItem(3, true);
    // This test keeps the normal animation speed so that the glide from 0 to 600 can be caught on
    // its way. The window from 250 to 350 holds no resting offset, so the carousel is certainly
    // between items.
    ASSERT_TRUE(runMainQueueUntil([&] { return offset() > 250 && offset() < 350; }));

    press(QPointF(150, 100));
    const double held = offset();
    runMainQueueFor(std::chrono::milliseconds(50));
    // The press stops the glide where it is, and the scroll doesn't count as ended while the
    // button is down.
    EXPECT_EQ(offset(), held);
    EXPECT_EQ(ended.count(), 0);
    release(QPointF(150, 100));

    ASSERT_TRUE(settles());
    // Which item it rests on depends on where the glide was caught, so the check asks only for a
    // multiple of 200.
    EXPECT_EQ(std::fmod(offset(), 200.0), 0.0) << offset();
    EXPECT_EQ(ended.count(), 1);
    // A press that stops a glide isn't a tap, although the pointer never moved.
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(CarouselViewTest, EveryScrollEndIsSignalledEvenWhenTheCentredItemStays)
{
    AnimationTiming::speedFactor = 0.01;
    press(QPointF(150, 100));
    move(QPointF(140, 100));
    move(QPointF(120, 100));
    // The full 30 points from the press at 150 to 120 count, with nothing lost to recognising the
    // drag.
    EXPECT_EQ(offset(), 30);
    // Without the pause the release could count as a fling. Held still, 30 is nearest to item 0
    // and the content goes back.
    holdStill();
    release(QPointF(120, 100));
    ASSERT_TRUE(settles());
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(carousel.centeredItem(), 0);

    ended.clear();
    // Item 0 is already centred, so nothing has to move, but the end must still be signalled.
    carousel.scrollToItem(0, true);
    ASSERT_TRUE(settles());
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(CarouselViewTest, ADragOrAWheelNotchRestsWithTheNearestItemCentred)
{
    AnimationTiming::speedFactor = 0.01;
    press(QPointF(250, 100));
    move(QPointF(200, 100));
    move(QPointF(110, 100));
    holdStill();
    release(QPointF(110, 100));
    ASSERT_TRUE(settles());
    // The drag covers 250 - 110 = 140 points, which is 60 from item 1 and 140 from item 0.
    EXPECT_EQ(offset(), 200);
    EXPECT_EQ(carousel.centeredItem(), 1);

    ended.clear();
    // One full notch of a plain wheel: 120 eighths of a degree, no pixel distance and no phase. A
    // vertical turn moves the horizontal carousel by one item.
    QWheelEvent notch(QPointF(150, 100), carousel.mapToGlobal(QPointF(150, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&carousel, &notch);
    ASSERT_TRUE(settles());
    EXPECT_EQ(carousel.centeredItem(), 2);
    EXPECT_EQ(offset(), 400);
}

TEST_F(CarouselViewTest, TouchpadStepsAddUpAndTheContentRestsOnTheNearestItemWhenTheFingersLift)
{
    AnimationTiming::speedFactor = 0.01;
    wheel(QPoint(), QPoint(), Qt::ScrollBegin);
    for (int step = 0; step < 13; ++step) {
        // Both distances are given and the pixels decide: 13 steps of 10 make 130. Taken as wheel
        // turns at 200 points per 120, they would make about 217.
        wheel(QPoint(-10, 0), QPoint(-10, 0), Qt::ScrollUpdate);
    }
    EXPECT_EQ(offset(), 130) << "the content follows the fingers";
    // At this animation speed 30 ms is ample for a settle to show, so an unmoved offset means that
    // none began.
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(offset(), 130) << "no rest while the fingers are down";
    EXPECT_EQ(ended.count(), 0);
    wheel(QPoint(), QPoint(), Qt::ScrollEnd);
    ASSERT_TRUE(settles());
    // From 130, item 1 is 70 away and item 0 is 130 away.
    EXPECT_EQ(offset(), 200);
    EXPECT_EQ(carousel.centeredItem(), 1);
}

// A quick drag of 70 points towards the next item: released at once it flings there, held still first it
// goes back.
struct QuickDragCase {
    const char* name;
    int heldMs;
    int restsOnItem;
};

class CarouselQuickDragTest : public CarouselViewTest, public testing::WithParamInterface<QuickDragCase> {};

TEST_P(CarouselQuickDragTest, OnlyAMovingPointerFlings)
{
    AnimationTiming::speedFactor = 0.01;
    // The drag covers 70 points, less than half a step of 200. By distance alone it would return
    // to item 0, so reaching item 1 proves a fling.
    press(QPointF(250, 100));
    move(QPointF(215, 100));
    move(QPointF(180, 100));
    runMainQueueFor(std::chrono::milliseconds(GetParam().heldMs));
    release(QPointF(180, 100));
    ASSERT_TRUE(settles());
    EXPECT_EQ(carousel.centeredItem(), GetParam().restsOnItem);
    EXPECT_EQ(std::fmod(offset(), 200.0), 0.0) << offset();
}

INSTANTIATE_TEST_SUITE_P(Drags, CarouselQuickDragTest,
                         testing::Values(QuickDragCase{"ReleasedAtOnce", 0, 1},
                                         QuickDragCase{"HeldStillFirst", 4 * CarouselView::heldStillMs, 0}),
                         [](const testing::TestParamInfo<QuickDragCase>& testInfo) {
                             return caseName(testInfo.param.name);
                         });

// A wheel that sends no phases: small turns add up, and the content rests on the nearest item once the
// wheel stops turning.
struct WheelTurnCase {
    int steps;
    int eighthsOfADegreeEach;
    double movedTo;
    double restsAt;
};

class CarouselWheelTest : public CarouselViewTest, public testing::WithParamInterface<WheelTurnCase> {};

TEST_P(CarouselWheelTest, SmallTurnsAddUpAndRestOnTheNearestItem)
{
    AnimationTiming::speedFactor = 0.01;
    const WheelTurnCase& turn = GetParam();
    for (int step = 0; step < turn.steps; ++step) {
        wheel(QPoint(), QPoint(0, -turn.eighthsOfADegreeEach), Qt::NoScrollPhase);
    }
    // Read before the queue runs, as settling would move the content on from here.
    EXPECT_EQ(offset(), turn.movedTo);
    ASSERT_TRUE(settles());
    EXPECT_EQ(offset(), turn.restsAt);
}

INSTANTIATE_TEST_SUITE_P(Turns, CarouselWheelTest,
                         testing::Values(WheelTurnCase{2, 15, 50, 0}, WheelTurnCase{5, 15, 125, 200},
                                         WheelTurnCase{8, 15, 200, 200}, WheelTurnCase{2, 120, 400, 400}));

// The owner's layout pass after a resize, as the choose-parents screen makes it: a new item size and the
// offset remembered before it. Whether the carousel was covered (hidden) meanwhile or not, it comes to rest
// with the item it rested on centred.
class CarouselRelayoutTest : public CarouselViewTest, public testing::WithParamInterface<bool> {};

TEST_P(CarouselRelayoutTest, ANewItemSizeKeepsTheRestingItemCentred)
{
    const bool covered = GetParam();
    carousel.scrollToItem(2, false);
    // This is 400, two steps of the old 200 point layout. It is handed back below after the item
    // size has changed, so the carousel can't simply take the number as it stands.
    const QPointF remembered = carousel.contentOffset();
    if (covered) {
        // Hiding comes before the resize, so the new size reaches the view only when it is shown
        // again, after the offset has been set.
        carousel.hide();
    }
    carousel.resize(240, 160);
    carousel.layout().itemSize = QSizeF(150, 135);
    carousel.layout().updateLayout();
    carousel.setContentOffset(remembered);
    if (covered) {
        carousel.show();
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(carousel.centeredItem(), 2);
    const auto items =
        carousel.layout().layoutAttributesForElements(QRectF(QPointF(), carousel.layout().contentSize()));
    // An item's centre is in content coordinates; subtracting the offset gives its place in the
    // view, which should be 120 of 240.
    EXPECT_DOUBLE_EQ(items.at(2).center.x() - offset(), carousel.width() / 2.0) << "the item sits in the middle";
}

INSTANTIATE_TEST_SUITE_P(Relayouts, CarouselRelayoutTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& testInfo) {
                             return std::string(testInfo.param ? "WhileCovered" : "InView");
                         });

TEST_F(CarouselViewTest, OnlyTheLeftButtonTapsOrDrags)
{
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        mouse(QEvent::MouseButtonPress, QPointF(150, 100), button, button);
        // A move is caused by no button, while the held one is still reported. The 90 points to
        // the left would be a clear drag with the left button.
        mouse(QEvent::MouseMove, QPointF(60, 100), button, Qt::NoButton);
        mouse(QEvent::MouseButtonRelease, QPointF(150, 100), Qt::NoButton, button);
    }
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(offset(), 0);
}

TEST_F(CarouselViewTest, ATapAtRestSelectsTheItemUnderIt)
{
    // At offset 0, item 0 covers x from 50 to 250 and item 1 starts at 250, so 280 hits the
    // visible part of the next item.
    for (const auto& [x, item] : {std::pair(150.0, 0), std::pair(280.0, 1)}) {
        selected.clear();
        press(QPointF(x, 100));
        release(QPointF(x, 100));
        ASSERT_EQ(selected.count(), 1) << x;
        EXPECT_EQ(selected.front().front().toInt(), item);
    }
    // A tap reports the item but doesn't scroll to it, so no scroll end is recorded.
    EXPECT_EQ(ended.count(), 0);
}

} // namespace
} // namespace CarouselViewTests
