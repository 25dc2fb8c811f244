/*
 * Runs the history screen on stored babies and checks the order of its list, the pictures on its
 * cards, scrolling and row widths, what choosing a row opens, and the date behind the badge. Tests
 * store their babies before opening the screen, because it reads its list on opening and does not
 * read it again when a sharing screen closes. Where pictures matter, rows have colours of their
 * own, so the middle pixel of a card tells whose baby it shows. Pictures reach the cards through
 * the event loop, so those checks poll until the expected state holds.
 */
#include "Scenes/History/HistoryViewController.h"

#include "App/StoryboardFactory.h"
#include "Scenes/History/HistoryTableViewCell.h"
#include "Support/ResultScreensHarness.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace HistoryViewControllerTests {
namespace {

using namespace std::chrono_literals;

// Counts hours from one fixed instant, so a larger hour is a newer baby: at(1) is 3600 seconds
// after at(0). Equal hours give equal dates, which the tie cases rely on.
Date at(int hour)
{
    return *DateTime::fromSecondsSinceReferenceDate(800'000'000 + hour * 3600);
}

// Hues are 9 degrees apart, so rows 0 to 39 get 0 to 351 and differ; row 40 would repeat row 0.
// The trip through rgb() matters because QColor's equality also compares the colour model, and
// pixelColor answers in RGB.
QColor colourOfRow(int row)
{
    return QColor(QColor::fromHsv(row * 9 % 360, 255, 255).rgb());
}

// The middle of the baby's picture the card shows.
QColor shownColour(const HistoryTableViewCell& cell)
{
    const QImage shown = cell.babyResultView()->childBlurableImageView()->image().image.bitmap();
    // A card without a picture yet gives an invalid colour, which equals no row's colour, so a
    // polling check keeps waiting instead of reading a pixel of a null image.
    return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// Tells that both parents' pictures have arrived, not whose they are; the row's identity is
// checked by the baby's colour alone.
bool showsItsParents(const HistoryTableViewCell& cell)
{
    return !cell.babyResultView()->leftParentImageView()->image().isEmpty() &&
           !cell.babyResultView()->rightParentImageView()->image().isEmpty();
}

// Gives a test the harness, a registered sharing screen and ways to fill the store and open the
// history.
class HistoryScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Marks the review popup as already seen before a sharing screen can open.
        harness.generation.userDefaults.userDefaults().setBool(true, SharingViewController::hasSeenReviewPopupKey);
        // Choosing a row needs this registration to reach a sharing screen built on the harness's
        // services. The factory holds a pointer to the fixture, so it must not outlive the test.
        Storyboards::registerInitialController(
            "Sharing", [this] { return std::make_unique<SharingViewController>(harness.sharingServices()); });
    }
    // Removes the factory while the fixture it points to still exists.
    void TearDown() override { Storyboards::unregister("Sharing"); }

    // Presents a new history screen and lets the loop run briefly so it can appear and lay out.
    // The root takes ownership, so the returned reference holds only as long as the screen lives.
    // Babies stored after this call are not in its list.
    HistoryViewController& open()
    {
        auto screen = std::make_unique<HistoryViewController>(harness.analytics, *harness.generation.manager,
                                                              harness.generation.userDefaults);
        HistoryViewController& opened = *screen;
        harness.root.present(std::move(screen));
        runMainQueueFor(20ms);
        return opened;
    }

    // Babies newest first in rows of their own colours.
    void storeColouredBabies(int count)
    {
        // Row 0 gets the latest hour: with a count of 40, row 0 is at hour 40 and row 39 at hour
        // 1. The list's newest-first order therefore makes the list row equal to the number used
        // for colour and uid.
        for (int row = 0; row < count; ++row) {
            harness.storeBaby(Gender::boy, {{Gender::boy, colourOfRow(row)}}, at(count - row), QString::number(row));
        }
    }

    // Every row in view shows its own baby and parents.
    static bool rowsInViewShowTheirBabies(HistoryTableView& table)
    {
        // A point just inside the top left corner finds the topmost row, even one partly scrolled
        // out; with no row there the index is -1.
        const int first = table.indexAt(QPoint(1, 1)).row();
        if (first < 0) {
            return false;
        }
        for (int row = first; row >= 0 && row < table.numberOfRows(); ++row) {
            if (!table.rectForRow(row).intersects(table.viewport()->rect())) {
                // The first row below the viewport ends the walk. The answer is true only if at
                // least one row was checked before it, so an empty view does not pass.
                return row > first;
            }
            const HistoryTableViewCell* cell = table.cellForVisibleRow(row);
            // A missing card, a picture still to come and another row's picture all count as
            // failure; callers poll to tell late from wrong.
            if (cell == nullptr || shownColour(*cell) != colourOfRow(row) || !showsItsParents(*cell)) {
                return false;
            }
        }
        // Reached when the list ends before the viewport does.
        return true;
    }

    // Built before SetUp and destroyed after TearDown, so the sharing factory can use it for as
    // long as it is registered.
    ResultScreensHarness harness;
};

// One stored sequence and the list it must produce.
struct OrderCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // Each baby's uid and hour, in the order they are stored.
    std::vector<std::pair<QString, int>> stored;
    // The uids expected from the top row down.
    std::vector<QString> listed;
};

// Joins the screen fixture with the parameter, so the cases run against the same setup as the
// other tests.
class HistoryOrderTest : public HistoryScreenTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(HistoryOrderTest, ListsTheBabiesNewestFirstAndEqualDatesInTheirStoredOrder)
{
    for (const auto& [uid, hour] : GetParam().stored) {
        harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(hour), uid);
    }
    auto& screen = open();

    // Stops here if there is no list, since the loop below dereferences it.
    ASSERT_TRUE(screen.history());
    std::vector<QString> uids;
    for (const GeneratedBaby& baby : *screen.history()) {
        uids.push_back(baby.uid);
    }
    EXPECT_EQ(uids, GetParam().listed);
    EXPECT_EQ(screen.historyTableView()->numberOfRows(), static_cast<int>(GetParam().listed.size()));
    EXPECT_TRUE(screen.placeholderView()->isHidden());
}

// The ties tell a stable sort from a mere reversal. Reversing "risingWithATie" would give twelve,
// second, first, ten, while the stored order of equal dates asks for first before second. "rising"
// alone would pass with a reversal, and "falling" with no sorting at all.
INSTANTIATE_TEST_SUITE_P(
    Orders, HistoryOrderTest,
    testing::Values(OrderCase{"mixed", {{"ten", 10}, {"twelve", 12}, {"eleven", 11}}, {"twelve", "eleven", "ten"}},
                    OrderCase{"rising", {{"ten", 10}, {"eleven", 11}, {"twelve", 12}}, {"twelve", "eleven", "ten"}},
                    OrderCase{"falling", {{"twelve", 12}, {"eleven", 11}, {"ten", 10}}, {"twelve", "eleven", "ten"}},
                    OrderCase{"risingWithATie",
                              {{"ten", 10}, {"first", 11}, {"second", 11}, {"twelve", 12}},
                              {"twelve", "first", "second", "ten"}},
                    OrderCase{"allAtOnce", {{"first", 10}, {"second", 10}}, {"first", "second"}}),
    [](const testing::TestParamInfo<OrderCase>& row) { return row.param.name; });

TEST_F(HistoryScreenTest, OnlyRowsInViewHaveCardsAndEachShowsItsOwnBabyHoweverFastTheListScrolls)
{
    // Forty rows overflow the viewport and are as many as colourOfRow can tell apart.
    storeColouredBabies(40);
    auto& screen = open();
    HistoryTableView* table = screen.historyTableView();
    ASSERT_TRUE(runMainQueueUntil([&] { return rowsInViewShowTheirBabies(*table); }));

    // GIVEN the list scrolled to the end and back, a few rows at a time, without waiting for any picture
    QScrollBar* scrollBar = table->verticalScrollBar();
    // Steps of a third of a page keep rows entering and leaving, and no events are processed in
    // between, so picture loads cannot finish on the way.
    for (int value = 0; value <= scrollBar->maximum(); value += scrollBar->pageStep() / 3) {
        scrollBar->setValue(value);
    }
    // Long jumps back, now with events processed, so cards can be given new rows while earlier
    // pictures may still be on their way.
    for (int value : {scrollBar->maximum(), scrollBar->maximum() / 2, scrollBar->maximum() / 3}) {
        scrollBar->setValue(value);
        QCoreApplication::processEvents();
    }

    // THEN the rows in view show their own babies, never a picture decoded for the row a card showed before
    EXPECT_TRUE(runMainQueueUntil([&] { return rowsInViewShowTheirBabies(*table); }));
    // The first match is not enough: a slow picture meant for a card's earlier row could still
    // arrive and replace the right one.
    runMainQueueFor(100ms);
    EXPECT_TRUE(rowsInViewShowTheirBabies(*table)) << "a late picture of another row landed on a card";
    // Whole rows that fit, plus one cut off at either end: a viewport of 700 with rows of 300
    // gives 2 + 2 = 4. One further card is allowed below. The count includes hidden cards, since
    // findChildren does not look at visibility.
    const int rowsInView = table->viewport()->height() / table->rowSize().height() + 2;
    EXPECT_LE(table->viewport()->findChildren<HistoryTableViewCell*>().size(), rowsInView + 1);
    // The parents' pictures are read for the cards, not kept in the list.
    EXPECT_TRUE(std::ranges::all_of(*screen.history(), [](const GeneratedBaby& baby) {
        // Holds even after the cards have shown the parents, so scrolling does not fill the list
        // with image data.
        return baby.firstParent.isEmpty() && baby.secondParent.isEmpty();
    }));
}

TEST_F(HistoryScreenTest, ACardsPicturesAreDecodedAtTheSizeItShowsThem)
{
    const GeneratedBaby baby = harness.storeBaby(Gender::girl, {{Gender::girl, Qt::green}}, at(10), "large");
    // Replaces the stored file with one of 1024 by 1024 before the screen opens, so a picture
    // decoded at full size would fail the size check.
    ASSERT_TRUE(ResultScreensHarness::solid(Qt::green, {1024, 1024}).bitmap().save(baby.girl->picturePath, "PNG"));
    auto& screen = open();
    HistoryTableViewCell* cell = screen.historyTableView()->cellForVisibleRow(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(runMainQueueUntil([&] { return shownColour(*cell) == QColor(Qt::green); }));

    // The side follows from the row's width, so the expected size holds whatever width the list
    // was given.
    const int side = cell->shownPictureSide(screen.historyTableView()->rowSize().width());
    EXPECT_EQ(cell->babyResultView()->childBlurableImageView()->image().image.bitmap().size(), QSize(side, side));
    EXPECT_EQ(cell->babyResultView()->childBlurableImageView()->width(), side);
}

TEST_F(HistoryScreenTest, TheWheelOverACardScrollsTheList)
{
    storeColouredBabies(6);
    auto& screen = open();
    HistoryTableView* table = screen.historyTableView();
    const QPoint onCard = table->rectForRow(0).center();
    QWidget* under = table->viewport()->childAt(onCard);
    // Sends the event to the widget under the pointer, as a real wheel would. The list scrolls
    // only if the card and its children let the event pass up to it.
    QWidget* receiver = under != nullptr ? under : table->viewport();

    // The position must be in the receiver's own coordinates. An angle of -120 is one notch
    // towards the user, which scrolls down.
    QWheelEvent notch(receiver->mapFrom(table->viewport(), QPointF(onCard)),
                      table->viewport()->mapToGlobal(QPointF(onCard)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(receiver, &notch);

    EXPECT_GT(table->verticalScrollBar()->value(), 0);
}

TEST_F(HistoryScreenTest, RowsLongEnoughToScrollStayAsWideAsTheListSoItNeverScrollsSideways)
{
    for (int hour = 0; hour < 8; ++hour) {
        harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(hour), QString::number(hour));
    }
    auto& screen = open();
    HistoryTableView* table = screen.historyTableView();
    ASSERT_TRUE(runMainQueueUntil([&] { return table->verticalScrollBar()->isVisible(); }))
        << "the scroll bar takes its width from the rows' viewport";
    // The bar narrows the viewport when it appears, so the rows need another turn of the loop to
    // take the new width.
    runMainQueueFor(20ms);

    // A maximum of 0 leaves no sideways range; rows still as wide as before the bar came would
    // create one.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(table->rectForRow(0).width(), table->viewport()->width());
    EXPECT_EQ(table->cellForVisibleRow(0)->width(), table->viewport()->width());
}

// Rows are as high as a card at their width, so the scroll bar that narrows them can make them fit, and
// its going widen them again. At sizes where rows as wide as the whole list just overflow it, the list
// must settle with every row reachable and none wider than the viewport.
TEST(HistoryTableViewTest, SettlesWhereTheScrollBarItsRowsNeedWouldMakeThemFit)
{
    // Each count gets a new table, so no scroll bar state carries over from the other.
    for (const int rows : {1, 2}) {
        HistoryTableView table;
        table.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        table.reloadData(rows);
        table.show();
        // Never shown; it only answers how high a card is at a given width.
        const HistoryTableViewCell sizingCell;
        const int frame = 2 * table.frameWidth();
        const int bar = table.verticalScrollBar()->sizeHint().width();
        int sizesInTheBand = 0;
        for (int width = 320; width < 720; width += 10) {
            // The height of the rows if no scroll bar takes width from them.
            const int wholeWidthHeight = rows * sizingCell.heightForWidth(width - frame);
            // Skips widths where the narrower rows are not lower, for there the bar's coming
            // cannot make the rows fit.
            if (rows * sizingCell.heightForWidth(width - frame - bar) >= wholeWidthHeight) {
                continue;
            }
            ++sizesInTheBand;
            // Leaves the viewport one pixel short of the rows at full width. If they need 400
            // without the bar and 390 with it, the viewport gets 399: too little for the first,
            // enough for the second, which is where a list could switch back and forth.
            table.resize(width, wholeWidthHeight - 1 + frame);
            QCoreApplication::processEvents();

            const bool allRowsInView = rows * table.rowSize().height() <= table.viewport()->height();
            // Either end state is accepted: a visible bar, or rows that fit without one. What
            // fails is a hidden bar with rows out of reach.
            EXPECT_TRUE(table.verticalScrollBar()->isVisible() || allRowsInView) << rows << " rows at " << width;
            EXPECT_LE(table.rectForRow(0).width(), table.viewport()->width()) << rows << " rows at " << width;
        }
        // Without this the test would pass emptily if the loop had skipped every width.
        EXPECT_GT(sizesInTheBand, 0);
    }
}

TEST_F(HistoryScreenTest, ChoosingARowOpensItsSharingScreen)
{
    // Stored out of order, so row 1 is "eleven" by date, although "twelve" was stored second.
    for (const auto& [hour, uid] : {std::pair{10, "ten"}, {12, "twelve"}, {11, "eleven"}}) {
        harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(hour), uid);
    }
    auto& screen = open();

    // A click on the card goes through it to its row.
    HistoryTableViewCell* secondCard = screen.historyTableView()->cellForVisibleRow(1);
    ASSERT_NE(secondCard, nullptr);
    QTest::mouseClick(secondCard, Qt::LeftButton);

    // The count and the index come from the list as shown, with the index counted from 0.
    EXPECT_EQ(harness.eventsNamed("historyItem_button"),
              (std::vector<nlohmann::json>{{{"items_count", 3}, {"index", 1}}}));
    auto* sharing = qobject_cast<SharingViewController*>(screen.presentedController());
    // The cast also gives null when another kind of screen was opened, so this checks both that
    // one is presented and which.
    ASSERT_NE(sharing, nullptr);
    EXPECT_EQ(sharing->generatedBaby()->uid, "eleven");

    // Back from the sharing screen, the list is the one read when the history opened.
    harness.storeBaby(Gender::girl, {{Gender::girl, Qt::red}}, at(13), "thirteen");
    QTest::mouseClick(sharing->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    // "thirteen" was stored while the sharing screen was open, so a list read again would hold 4.
    EXPECT_EQ(screen.history()->size(), 3u);
    EXPECT_EQ(harness.root.presentedController(), &screen);
}

TEST_F(HistoryScreenTest, ARowTakesBackTheOtherGenderMadeOnItsSharingScreen)
{
    harness.setRemote("allow_gender_change_for_premium", "true");
    // Stored locally first, so that the answer below can name a picture URL that exists.
    const QUrl girl = *harness.generation.storage.store("girl.png", ResultScreensHarness::solid(Qt::red).pngData());
    harness.functions->answerWith(
        "Generate",
        {{"success", true}, {"data", {{"generationId", "gen-girl"}, {"imageUrl", girl.toString().toStdString()}}}});
    harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(10), "ten");
    auto& screen = open();
    HistoryTableView* table = screen.historyTableView();
    // Clicks the middle of row 0 and returns the sharing screen, or null if none was presented.
    const auto openRow = [&] {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow(0).center());
        return qobject_cast<SharingViewController*>(screen.presentedController());
    };

    // GIVEN the girl made on the row's sharing screen
    SharingViewController* sharing = openRow();
    ASSERT_NE(sharing, nullptr);
    sharing->genderSwitch(Gender::girl);
    QTest::mouseClick(sharing->seeBabyButton(), Qt::LeftButton);
    // Waits for the success event instead of a fixed time, since the request finishes through the
    // event loop.
    ASSERT_TRUE(runMainQueueUntil([&] { return !harness.eventsNamed("generateBabyRequestSucceed").empty(); }));
    ASSERT_TRUE(sharing->generatedBaby()->girl.has_value());

    // WHEN the sharing screen closes and the row is opened again
    harness.storeBaby(Gender::girl, {{Gender::girl, Qt::blue}}, at(13), "thirteen");
    QTest::mouseClick(sharing->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    EXPECT_EQ(screen.history()->size(), 1u) << "the list is not read again";
    // The girl can only have come back through the row itself, because the size above shows that
    // the list was not read again.
    ASSERT_TRUE(screen.history()->at(0).girl.has_value());
    runMainQueueFor(400ms);
    sharing = openRow();

    // THEN it shows the stored girl, with no button asking to make her again
    ASSERT_NE(sharing, nullptr);
    ASSERT_TRUE(sharing->generatedBaby()->girl.has_value());
    sharing->genderSwitch(Gender::girl);
    EXPECT_TRUE(sharing->seeBabyButton()->isHidden());
    // Still the single call from the first visit: opening the row again and switching to the girl
    // requested nothing.
    EXPECT_EQ(harness.functions->calls.size(), 1u);
}

TEST_F(HistoryScreenTest, WithoutBabiesThePlaceholderButtonClosesTheHistory)
{
    // Nothing is stored beforehand, so the list is empty and the placeholder takes its place.
    auto& screen = open();
    EXPECT_FALSE(screen.placeholderView()->isHidden());
    EXPECT_EQ(screen.historyTableView()->numberOfRows(), 0);

    QTest::mouseClick(screen.placeholderButton(), Qt::LeftButton);

    EXPECT_EQ(harness.eventsNamed("historyPlaceholder_button").size(), 1u);
    EXPECT_TRUE(runMainQueueUntil([&] { return harness.root.presentedController() == nullptr; }));
}

TEST_F(HistoryScreenTest, OpeningRecordsTheDateTheBadgeComparesWith)
{
    harness.setRemote("show_badge_on_history", "true");
    harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(10), "old");
    // Checked before opening, so the change seen afterwards is due to the opening.
    ASSERT_TRUE(harness.generation.manager->shouldShowHistoryBadge());

    open();

    EXPECT_EQ(harness.eventsNamed("history_screen").size(), 1u);
    EXPECT_TRUE(harness.generation.userDefaults.getObject<Date>(UserDefaultsKey::lastHistoryOpenDate).has_value());
    // "old" carries a date from before the opening just recorded, so it no longer counts as new.
    EXPECT_FALSE(harness.generation.manager->shouldShowHistoryBadge());
    // Five seconds ahead puts the baby clearly after the recorded opening, with no chance of an
    // equal date.
    harness.storeBaby(Gender::girl, {{Gender::girl, Qt::red}}, DateTime::now() + std::chrono::seconds(5), "new");
    EXPECT_TRUE(harness.generation.manager->shouldShowHistoryBadge());
}

} // namespace
} // namespace HistoryViewControllerTests
