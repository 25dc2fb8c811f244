/*
 * Checks that a stack inside a scroll area builds a widget only when its item first meets the
 * visible part, yet reserves the full length from the start. The fixture's factory logs each index
 * it builds and its update callback logs each reused widget, so a test can empty the first log
 * between scrolls, resizes and list changes. Item positions follow from margins, spacing and
 * extent, which is how the expected index lists are worked out. A nested case repeats this with
 * rows that have viewports of their own.
 */
#include "UIComponents/LazyStack/LazyStack.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace LazyStackTests {
namespace {

std::vector<LazyStack::Item> itemsOf(const std::vector<QString>& keys, int extent)
{
    std::vector<LazyStack::Item> items;
    for (const QString& key : keys) {
        items.push_back({key, extent});
    }
    return items;
}

std::vector<QString> keys(int count)
{
    std::vector<QString> keys;
    for (int index = 0; index < count; ++index) {
        keys.push_back(QString::number(index));
    }
    return keys;
}

// A scroll area of `viewport` pixels showing a stack of labels named after their keys.
class LazyStackTest : public testing::Test {
protected:
    // Without frame and scroll bars the viewport is exactly the requested size, which the pixel
    // sums in the tests rely on. The resizable setting lets the stack stretch across the viewport.
    void prepareArea(QSize viewport)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(viewport);
    }

    LazyStack* makeStack(Qt::Orientation orientation, QSize viewport)
    {
        prepareArea(viewport);
        // Spacing is 10, with 5 left and right, 20 above and 30 below. A horizontal stack
        // therefore begins at 5 and a vertical one at 20.
        auto* stack = new LazyStack(
            orientation, 10, QMargins(5, 20, 5, 30),
            [this](std::size_t index, LazyStack& owner) {
                made.push_back(index);
                return new QLabel(QString::number(index), &owner);
            },
            [this](QWidget* widget, std::size_t index) { updated.emplace_back(widget, index); });
        area.setWidget(stack);
        return stack;
    }

    // Hands over the log and leaves it empty, so each check sees only the items made since the
    // previous one.
    std::vector<std::size_t> madeNow() { return std::exchange(made, {}); }

    QScrollArea area;
    std::vector<std::size_t> made;
    std::vector<std::pair<QWidget*, std::size_t>> updated;
};

TEST_F(LazyStackTest, MakesOnlyTheItemsInViewAndTheRestAsTheyScrollIn)
{
    LazyStack* stack = makeStack(Qt::Vertical, QSize(100, 100));
    stack->setItems(itemsOf(keys(10), 40));
    EXPECT_TRUE(madeNow().empty()) << "nothing is made while hidden";
    EXPECT_EQ(stack->height(), 20 + 10 * 40 + 9 * 10 + 30) << "the whole length from the start";

    area.show();
    // Items start at 20, 70, 120, ...: the first two meet the 100 visible pixels.
    EXPECT_EQ(madeNow(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(stack->widgetAt(1)->geometry(), QRect(5, 70, 90, 40)) << "padded across, at its offset along";

    // Items 2, 3 and 4 span 120 to 160, 170 to 210 and 220 to 260, so the first and last count
    // although only partly visible. Item 1 ends at 110.
    area.verticalScrollBar()->setValue(150);
    EXPECT_EQ(madeNow(), (std::vector<std::size_t>{2, 3, 4})) << "[150, 250) meets items 2 to 4";
    area.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(madeNow().empty()) << "items made once stay made";
    EXPECT_EQ(stack->widgetAt(9), nullptr);

    // The content is 540 pixels long, so a 600-pixel view reaches the last item without scrolling.
    area.resize(100, 600);
    EXPECT_EQ(madeNow(), (std::vector<std::size_t>{5, 6, 7, 8, 9})) << "a taller view shows the rest";
}

TEST_F(LazyStackTest, ANewListKeepsTheWidgetsOfKeptKeysAndDropsTheOthers)
{
    LazyStack* stack = makeStack(Qt::Horizontal, QSize(200, 50));
    stack->setItems(itemsOf({"a", "b", "c", "d", "e"}, 60));
    area.show();
    // Items start at 5, 75, 145 and 215, so the fourth lies beyond the 200 visible pixels.
    ASSERT_EQ(madeNow(), (std::vector<std::size_t>{0, 1, 2}));
    QWidget* a = stack->widgetAt(0);
    // A QPointer becomes null when its widget is deleted, which the last check needs. The other
    // two widgets survive and are only compared by address.
    QPointer<QWidget> b = stack->widgetAt(1);
    QWidget* c = stack->widgetAt(2);

    stack->setItems(itemsOf({"c", "x", "a"}, 60));
    EXPECT_EQ(stack->widgetAt(0), c);
    EXPECT_EQ(stack->widgetAt(2), a);
    EXPECT_EQ(stack->widgetAt(0)->geometry().x(), 5) << "a kept widget moves to its new place";
    // Reused widgets are reported with their new index, in the order of the new list.
    EXPECT_EQ(updated, (std::vector<std::pair<QWidget*, std::size_t>>{{c, 0}, {a, 2}}));
    EXPECT_EQ(madeNow(), std::vector<std::size_t>{1}) << "only the new key in view is made";
    EXPECT_EQ(stack->width(), 5 + 3 * 60 + 2 * 10 + 5);
    // Deferred deletions wait for an event loop, which this test never runs, so they are delivered
    // by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull()) << "a key no longer listed loses its widget";
}

TEST_F(LazyStackTest, ANestedRowMakesTheCardsItsOwnViewportShowsAndMoreWhenThatViewportWidens)
{
    prepareArea(QSize(150, 100));
    std::vector<LazyStack*> rows;
    std::vector<std::size_t> cardsMade;
    auto* nested = new LazyStack(Qt::Vertical, 0, {}, [&](std::size_t, LazyStack& owner) {
        auto* rowArea = new QScrollArea(&owner);
        rowArea->setFrameShape(QFrame::NoFrame);
        rowArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rowArea->setWidgetResizable(true);
        auto* row = new LazyStack(Qt::Horizontal, 0, {}, [&](std::size_t card, LazyStack& rowOwner) {
            cardsMade.push_back(card);
            return new QLabel(&rowOwner);
        });
        // Setting the items makes no cards yet, because the row is still hidden.
        row->setItems(itemsOf(keys(10), 50));
        rowArea->setWidget(row);
        rows.push_back(row);
        return rowArea;
    });
    nested->setItems(itemsOf(keys(3), 60));
    area.setWidget(nested);
    area.show();

    ASSERT_EQ(rows.size(), 2u) << "rows at 0 and 60 meet the 100 visible pixels; the third waits";
    EXPECT_EQ(cardsMade, (std::vector<std::size_t>{0, 1, 2, 0, 1, 2})) << "three 50-pixel cards in 150";
    cardsMade.clear();
    area.resize(260, 100);
    // Cards 3, 4 and 5 start at 150, 200 and 250, so the last one shows just 10 pixels of the 260.
    // Both rows widen, hence the list twice.
    EXPECT_EQ(cardsMade, (std::vector<std::size_t>{3, 4, 5, 3, 4, 5})) << "a wider view shows more cards";
}

} // namespace
} // namespace LazyStackTests
