#include "Scenes/History/HistoryViewController.h"

#include "App/StoryboardFactory.h"
#include "Scenes/History/HistoryTableViewCell.h"
#include "Support/ResultScreensHarness.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace HistoryViewControllerTests {
namespace {

using namespace std::chrono_literals;

Date at(int hour)
{
    return *DateTime::fromSecondsSinceReferenceDate(800'000'000 + hour * 3600);
}

class HistoryScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        harness.generation.userDefaults.userDefaults().setBool(true, SharingViewController::hasSeenReviewPopupKey);
        Storyboards::registerInitialController(
            "Sharing", [this] { return std::make_unique<SharingViewController>(harness.sharingServices()); });
    }
    void TearDown() override { Storyboards::unregister("Sharing"); }

    HistoryViewController& open()
    {
        auto screen = std::make_unique<HistoryViewController>(harness.analytics, *harness.generation.manager,
                                                              harness.generation.userDefaults);
        HistoryViewController& opened = *screen;
        harness.root.present(std::move(screen));
        runMainQueueFor(20ms);
        return opened;
    }

    ResultScreensHarness harness;
};

TEST_F(HistoryScreenTest, ListsTheBabiesNewestFirst)
{
    for (const auto& [hour, uid] : {std::pair{10, "ten"}, {12, "twelve"}, {11, "eleven"}}) {
        harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(hour), uid);
    }
    auto& screen = open();

    ASSERT_TRUE(screen.history());
    std::vector<QString> uids;
    for (const GeneratedBaby& baby : *screen.history()) {
        uids.push_back(baby.uid);
    }
    EXPECT_EQ(uids, (std::vector<QString>{"twelve", "eleven", "ten"}));
    EXPECT_EQ(screen.historyTableView()->count(), 3);
    EXPECT_TRUE(screen.placeholderView()->isHidden());
}

TEST_F(HistoryScreenTest, ARowReadsItsParentsPicturesWhenItComesIntoView)
{
    for (int hour = 0; hour < 8; ++hour) {
        harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(hour), QString::number(hour));
    }
    auto& screen = open();
    const auto hasParentPictures = [&](std::size_t row) {
        const GeneratedBaby& baby = screen.history()->at(row);
        return !baby.firstParent.isEmpty() && !baby.secondParent.isEmpty();
    };
    ASSERT_EQ(screen.history()->size(), 8u);
    EXPECT_TRUE(hasParentPictures(0));
    EXPECT_FALSE(hasParentPictures(7)) << "a row out of view is not read";

    screen.historyTableView()->scrollToBottom();
    runMainQueueFor(20ms);

    EXPECT_TRUE(hasParentPictures(7));
}

TEST_F(HistoryScreenTest, RowsLongEnoughToScrollStayAsWideAsTheListSoItNeverScrollsSideways)
{
    for (int hour = 0; hour < 8; ++hour) {
        harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(hour), QString::number(hour));
    }
    auto& screen = open();
    QListWidget* table = screen.historyTableView();
    ASSERT_TRUE(runMainQueueUntil([&] { return table->verticalScrollBar()->isVisible(); }))
        << "the scroll bar takes its width from the rows' viewport";
    runMainQueueFor(20ms);

    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(table->visualItemRect(table->item(0)).width(), table->viewport()->width());
}

TEST_F(HistoryScreenTest, ChoosingARowOpensItsSharingScreen)
{
    for (const auto& [hour, uid] : {std::pair{10, "ten"}, {12, "twelve"}, {11, "eleven"}}) {
        harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(hour), uid);
    }
    auto& screen = open();

    QListWidget* table = screen.historyTableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1)).center());

    EXPECT_EQ(harness.eventsNamed("historyItem_button"),
              (std::vector<nlohmann::json>{{{"items_count", 3}, {"index", 1}}}));
    auto* sharing = qobject_cast<SharingViewController*>(screen.presentedController());
    ASSERT_NE(sharing, nullptr);
    EXPECT_EQ(sharing->generatedBaby()->uid, "eleven");

    // Back from the sharing screen, the list is the one read when the history opened.
    harness.storeBaby(Gender::girl, {{Gender::girl, Qt::red}}, at(13), "thirteen");
    QTest::mouseClick(sharing->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    EXPECT_EQ(screen.history()->size(), 3u);
    EXPECT_EQ(harness.root.presentedController(), &screen);
}

TEST_F(HistoryScreenTest, ARowTakesBackTheOtherGenderMadeOnItsSharingScreen)
{
    harness.setRemote("allow_gender_change_for_premium", "true");
    const QUrl girl = *harness.generation.storage.store("girl.png", ResultScreensHarness::solid(Qt::red).pngData());
    harness.functions->answerWith(
        "Generate",
        {{"success", true}, {"data", {{"generationId", "gen-girl"}, {"imageUrl", girl.toString().toStdString()}}}});
    harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(10), "ten");
    auto& screen = open();
    QListWidget* table = screen.historyTableView();
    const auto openRow = [&] {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0)).center());
        return qobject_cast<SharingViewController*>(screen.presentedController());
    };

    // GIVEN the girl made on the row's sharing screen
    SharingViewController* sharing = openRow();
    ASSERT_NE(sharing, nullptr);
    sharing->genderSwitch(Gender::girl);
    QTest::mouseClick(sharing->seeBabyButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return !harness.eventsNamed("generateBabyRequestSucceed").empty(); }));
    ASSERT_TRUE(sharing->generatedBaby()->girl.has_value());

    // WHEN the sharing screen closes and the row is opened again
    harness.storeBaby(Gender::girl, {{Gender::girl, Qt::blue}}, at(13), "thirteen");
    QTest::mouseClick(sharing->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    EXPECT_EQ(screen.history()->size(), 1u) << "the list is not read again";
    ASSERT_TRUE(screen.history()->at(0).girl.has_value());
    runMainQueueFor(400ms);
    sharing = openRow();

    // THEN it shows the stored girl, with no button asking to make her again
    ASSERT_NE(sharing, nullptr);
    ASSERT_TRUE(sharing->generatedBaby()->girl.has_value());
    sharing->genderSwitch(Gender::girl);
    EXPECT_TRUE(sharing->seeBabyButton()->isHidden());
    EXPECT_EQ(harness.functions->calls.size(), 1u);
}

TEST_F(HistoryScreenTest, WithoutBabiesThePlaceholderButtonClosesTheHistory)
{
    auto& screen = open();
    EXPECT_FALSE(screen.placeholderView()->isHidden());
    EXPECT_EQ(screen.historyTableView()->count(), 0);

    QTest::mouseClick(screen.placeholderButton(), Qt::LeftButton);

    EXPECT_EQ(harness.eventsNamed("historyPlaceholder_button").size(), 1u);
    EXPECT_TRUE(runMainQueueUntil([&] { return harness.root.presentedController() == nullptr; }));
}

TEST_F(HistoryScreenTest, OpeningRecordsTheDateTheBadgeComparesWith)
{
    harness.setRemote("show_badge_on_history", "true");
    harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}, at(10), "old");
    ASSERT_TRUE(harness.generation.manager->shouldShowHistoryBadge());

    open();

    EXPECT_EQ(harness.eventsNamed("history_screen").size(), 1u);
    EXPECT_TRUE(harness.generation.userDefaults.getObject<Date>(UserDefaultsKey::lastHistoryOpenDate).has_value());
    EXPECT_FALSE(harness.generation.manager->shouldShowHistoryBadge());
    harness.storeBaby(Gender::girl, {{Gender::girl, Qt::red}}, DateTime::now() + std::chrono::seconds(5), "new");
    EXPECT_TRUE(harness.generation.manager->shouldShowHistoryBadge());
}

} // namespace
} // namespace HistoryViewControllerTests
