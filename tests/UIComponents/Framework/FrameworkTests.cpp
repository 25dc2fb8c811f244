#include "TestSupport.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QMainWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace FrameworkTests {
namespace {

// Records its life-cycle calls into a shared journal; `Base` is the controller kind that records.
template <class Base> class Journaled final : public Base {
public:
    template <class... Arguments>
    Journaled(QString name, std::vector<QString>& journal, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...)
        , m_name(std::move(name))
        , m_journal(journal)
    {
    }
    void viewDidLoad() override
    {
        Base::viewDidLoad();
        m_journal.push_back(m_name + " didLoad");
    }
    void viewWillAppear() override { m_journal.push_back(m_name + " willAppear"); }
    void viewDidAppear() override { m_journal.push_back(m_name + " didAppear"); }
    void viewWillDisappear() override { m_journal.push_back(m_name + " willDisappear"); }
    void viewDidDisappear() override { m_journal.push_back(m_name + " didDisappear"); }

private:
    QString m_name;
    std::vector<QString>& m_journal;
};
using JournalController = Journaled<ViewController>;

class TapRecordingTabs final : public TabBarController {
public:
    std::vector<int> tappedTags;

protected:
    void didSelect(const TabBarItem& item) override { tappedTags.push_back(item.tag); }
};

TEST(NavigationControllerTest, PushAndPopTellBothScreensInOrder)
{
    std::vector<QString> journal;
    NavigationController navigation(std::make_unique<JournalController>("root", journal));
    navigation.runAppearanceStep(ViewController::AppearanceStep::willAppear);
    navigation.runAppearanceStep(ViewController::AppearanceStep::didAppear);
    EXPECT_EQ(journal, (std::vector<QString>{"root didLoad", "root willAppear", "root didAppear"}));
    journal.clear();

    navigation.pushViewController(std::make_unique<JournalController>("detail", journal));
    EXPECT_EQ(navigation.viewControllers().size(), 2u);
    EXPECT_EQ(navigation.topViewController()->navigationController(), &navigation);
    navigation.popViewController();
    navigation.popViewController(); // the root stays

    EXPECT_EQ(journal, (std::vector<QString>{"detail didLoad", "root willDisappear", "detail willAppear",
                                             "root didDisappear", "detail didAppear", "detail willDisappear",
                                             "root willAppear", "detail didDisappear", "root didAppear"}));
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
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());

    EXPECT_EQ(tabs.tappedTags, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(tabs.selectedIndex(), 0);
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
    ASSERT_NE(root.presentedController(), nullptr);
    EXPECT_FALSE(presented) << "the completion runs on a later turn";
    ASSERT_TRUE(runMainQueueUntil([&] { return presented; }));
    EXPECT_EQ(root.presentedController()->view()->geometry(), root.view()->rect());

    bool dismissed = false;
    root.presentedController()->dismiss([&] { dismissed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return dismissed; }));
    EXPECT_EQ(root.presentedController(), nullptr);
    EXPECT_EQ(journal.back(), "modal didDisappear");
    window.takeCentralWidget();
}

using Style = ViewController::PresentationStyle;
using Step = ViewController::AppearanceStep;

enum class Presenter { plain, insideNavigation, insideTabBar };

struct AppearanceCase {
    const char* name;
    Presenter presenter;
    Style style;
};

// The presenting screen "home" in the window as the case places it, with every controller journaling: the
// navigation stack is "stack", the tab controller "tabs" and its second tab "other".
struct PresentingWindow {
    explicit PresentingWindow(Presenter presenter)
    {
        std::unique_ptr<ViewController> homeScreen = std::make_unique<JournalController>("home", journal);
        home = homeScreen.get();
        if (presenter == Presenter::plain) {
            outermost = std::move(homeScreen);
        } else {
            auto stack = std::make_unique<Journaled<NavigationController>>("stack", journal, std::move(homeScreen));
            if (presenter == Presenter::insideNavigation) {
                outermost = std::move(stack);
            } else {
                auto tabs = std::make_unique<Journaled<TabBarController>>("tabs", journal);
                std::vector<std::pair<std::unique_ptr<ViewController>, TabBarController::TabBarItem>> items;
                items.emplace_back(std::move(stack), TabBarController::TabBarItem{"", {}, 0});
                items.emplace_back(std::make_unique<JournalController>("other", journal),
                                   TabBarController::TabBarItem{"", {}, 1});
                tabs->setViewControllers(std::move(items));
                outermost = std::move(tabs);
            }
        }
        outermost->runAppearanceStep(Step::willAppear);
        window.setCentralWidget(outermost->view());
        outermost->runAppearanceStep(Step::didAppear);
        window.resize(390, 844);
        window.show();
        journal.clear();
    }
    ~PresentingWindow() { window.takeCentralWidget(); }

    std::vector<QString> journal;
    QMainWindow window;
    std::unique_ptr<ViewController> outermost;
    ViewController* home = nullptr;
};

// The controllers a full-screen presentation from "home" covers, outermost first.
std::vector<QString> coveredControllers(Presenter presenter)
{
    switch (presenter) {
    case Presenter::plain:
        return {"home"};
    case Presenter::insideNavigation:
        return {"stack", "home"};
    case Presenter::insideTabBar:
        return {"tabs", "stack", "home"};
    }
    return {};
}

// The steps of one transition: the leaving screens' will-step, the arriving ones', then the did-steps in the
// same order.
std::vector<QString> transition(const std::vector<QString>& leaving, const std::vector<QString>& arriving)
{
    std::vector<QString> steps;
    for (const char* phase : {"will", "did"}) {
        for (const QString& name : leaving) {
            steps.push_back(name + " " + phase + "Disappear");
        }
        for (const QString& name : arriving) {
            steps.push_back(name + " " + phase + "Appear");
        }
    }
    return steps;
}

class AppearanceTest : public testing::TestWithParam<AppearanceCase> {};

TEST_P(AppearanceTest, OnlyAFullScreenPresentationTakesThePresentingScreensAwayAndBack)
{
    const AppearanceCase& row = GetParam();
    PresentingWindow window(row.presenter);
    const std::vector<QString> covered =
        row.style == Style::fullScreen ? coveredControllers(row.presenter) : std::vector<QString>{};

    window.home->present(std::make_unique<JournalController>("modal", window.journal), row.style);
    std::vector<QString> expected = {"modal didLoad"};
    std::ranges::copy(transition(covered, {"modal"}), std::back_inserter(expected));
    EXPECT_EQ(window.journal, expected);

    window.journal.clear();
    bool dismissed = false;
    window.home->presentedController()->dismiss([&] { dismissed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return dismissed; }));
    EXPECT_EQ(window.journal, transition({"modal"}, covered));
}

INSTANTIATE_TEST_SUITE_P(
    PresenterByStyle, AppearanceTest,
    testing::Values(AppearanceCase{"PlainFullScreen", Presenter::plain, Style::fullScreen},
                    AppearanceCase{"PlainOverFullScreen", Presenter::plain, Style::overFullScreen},
                    AppearanceCase{"PlainSheet", Presenter::plain, Style::pageSheet},
                    AppearanceCase{"NavigationFullScreen", Presenter::insideNavigation, Style::fullScreen},
                    AppearanceCase{"NavigationOverFullScreen", Presenter::insideNavigation, Style::overFullScreen},
                    AppearanceCase{"NavigationSheet", Presenter::insideNavigation, Style::pageSheet},
                    AppearanceCase{"TabBarFullScreen", Presenter::insideTabBar, Style::fullScreen},
                    AppearanceCase{"TabBarOverFullScreen", Presenter::insideTabBar, Style::overFullScreen},
                    AppearanceCase{"TabBarSheet", Presenter::insideTabBar, Style::pageSheet}),
    [](const testing::TestParamInfo<AppearanceCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(AppearanceTransitionTest, ACrossDissolveEndsItsStepsWhenTheFadeIsOver)
{
    PresentingWindow window(Presenter::insideNavigation);
    auto modal = std::make_unique<JournalController>("modal", window.journal);
    modal->setModalTransitionStyle(ViewController::TransitionStyle::crossDissolve);

    window.home->present(std::move(modal));
    EXPECT_EQ(window.journal,
              (std::vector<QString>{"modal didLoad", "stack willDisappear", "home willDisappear", "modal willAppear"}));
    ASSERT_TRUE(runMainQueueUntil([&] { return window.journal.size() == 7; }));
    EXPECT_EQ(window.journal.back(), "modal didAppear");

    window.journal.clear();
    window.home->dismiss();
    EXPECT_EQ(window.journal, (std::vector<QString>{"modal willDisappear", "stack willAppear", "home willAppear"}));
    ASSERT_TRUE(runMainQueueUntil([&] { return window.journal.size() == 6; }));
    EXPECT_EQ(window.journal, transition({"modal"}, {"stack", "home"}));
}

TEST(AppearanceTransitionTest, SwitchingTabsTakesTheWholeTabAwayAndTheOtherComesIn)
{
    PresentingWindow window(Presenter::insideTabBar);
    auto& tabs = static_cast<TabBarController&>(*window.outermost);

    tabs.setSelectedIndex(1);

    EXPECT_EQ(window.journal, transition({"stack", "home"}, {"other"}));
}

TEST(ViewControllerTest, ChildrenThatOutliveTheirParentNoLongerReachIt)
{
    std::vector<QString> journal;
    auto parent = std::make_unique<ViewController>();
    // Owned as a QObject child: deleted after the parent's own destructor has run.
    auto* child = new JournalController("child", journal, parent.get());
    QPointer<ViewController> watched = child;
    parent->addChild(child);
    auto* kept = new ViewController;
    parent->addChild(kept);

    parent.reset();

    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(kept->parentController(), nullptr);
    kept->removeFromParent();
    delete kept;
}

} // namespace
} // namespace FrameworkTests
