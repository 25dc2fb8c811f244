/*
 * Drives the view controller framework through its public calls and checks what each screen is
 * told and when. Controllers that log their callbacks into one shared list show the order in which
 * a push, pop or presentation reaches both screens, while a tab bar subclass logs the tag of every
 * tap. Presentation finishes on a later turn of the main queue, so that test has to pump the queue
 * before it looks at geometry or the last callback.
 */
#include "TestSupport.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QMainWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records its life-cycle calls into a shared journal.
class JournalController final : public ViewController {
public:
    // Holds the list by reference, so entries from several controllers interleave in true call
    // order.
    JournalController(QString name, std::vector<QString>& journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }
    void viewDidLoad() override { m_journal.push_back(m_name + " didLoad"); }
    void viewWillAppear() override { m_journal.push_back(m_name + " willAppear"); }
    void viewDidAppear() override { m_journal.push_back(m_name + " didAppear"); }
    void viewWillDisappear() override { m_journal.push_back(m_name + " willDisappear"); }
    void viewDidDisappear() override { m_journal.push_back(m_name + " didDisappear"); }

private:
    QString m_name;
    std::vector<QString>& m_journal;
};

class TapRecordingTabs final : public TabBarController {
public:
    std::vector<int> tappedTags;

protected:
    void didSelect(const TabBarItem& item) override { tappedTags.push_back(item.tag); }
};

} // namespace

TEST(NavigationControllerTest, PushAndPopTellBothScreensInOrder)
{
    // Declared before the navigation controller and so destroyed after it, which keeps the
    // controllers' reference valid.
    std::vector<QString> journal;
    NavigationController navigation(std::make_unique<JournalController>("root", journal));
    navigation.view();
    // No window is involved, so the appearance calls are made by hand. Clearing afterwards drops
    // the root's own start-up entries, leaving only what push and pop cause.
    navigation.viewWillAppear();
    navigation.viewDidAppear();
    journal.clear();

    navigation.pushViewController(std::make_unique<JournalController>("detail", journal));
    EXPECT_EQ(navigation.viewControllers().size(), 2u);
    EXPECT_EQ(navigation.topViewController()->navigationController(), &navigation);
    navigation.popViewController();
    navigation.popViewController(); // the root stays

    // The incoming screen loads before the outgoing one hears anything, then the will and did
    // calls alternate. The pop adds no didLoad for the root, whose view already exists, and the
    // second pop adds no entries.
    EXPECT_EQ(journal, (std::vector<QString>{"detail didLoad", "root willDisappear", "detail willAppear",
                                             "root didDisappear", "detail didAppear", "detail willDisappear",
                                             "root willAppear", "root didAppear", "detail didDisappear"}));
    EXPECT_EQ(navigation.viewControllers().size(), 1u);
}

TEST(TabBarControllerTest, EveryTapIsReportedAlsoOnTheSelectedTab)
{
    QMainWindow window;
    TapRecordingTabs tabs;
    std::vector<QString> journal;
    std::vector<std::pair<std::unique_ptr<ViewController>, TabBarController::TabBarItem>> items;
    items.emplace_back(std::make_unique<JournalController>("home", journal), TabBarController::TabBarItem{"", {}, 0});
    items.emplace_back(std::make_unique<JournalController>("themes", journal), TabBarController::TabBarItem{"", {}, 1});
    tabs.setViewControllers(std::move(items));
    window.setCentralWidget(tabs.view());
    window.resize(390, 844);
    window.show();

    QTabBar* bar = tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // Tab 1 is already selected here, so a report based on selection changes would miss this click
    // and give {1, 0}.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());

    EXPECT_EQ(tabs.tappedTags, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(tabs.selectedIndex(), 0);
    // QMainWindow owns its central widget; taking it back stops the window from deleting a view
    // that the controller handed out.
    window.takeCentralWidget();
}

TEST(PresentationTest, PresentedScreenCoversTheWindowUntilDismissed)
{
    QMainWindow window;
    ViewController root;
    window.setCentralWidget(root.view());
    window.resize(390, 844);
    window.show();
    std::vector<QString> journal;
    bool presented = false;

    root.present(std::make_unique<JournalController>("modal", journal), ViewController::PresentationStyle::fullScreen,
                 [&] { presented = true; });
    // The presented controller is set before present returns, while its completion has yet to run.
    ASSERT_NE(root.presentedController(), nullptr);
    EXPECT_FALSE(presented) << "the completion runs on a later turn";
    ASSERT_TRUE(runMainQueueUntil([&] { return presented; }));
    // The root's rect starts at 0,0, so equality means the modal fills the root in the root's own
    // coordinates.
    EXPECT_EQ(root.presentedController()->view()->geometry(), root.view()->rect());

    bool dismissed = false;
    root.presentedController()->dismiss([&] { dismissed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return dismissed; }));
    EXPECT_EQ(root.presentedController(), nullptr);
    EXPECT_EQ(journal.back(), "modal didDisappear");
    window.takeCentralWidget();
}
