/*
 * Grows one tree of controllers step by step and asks after each step which screen is on top and
 * whether an ad may be shown there. The search goes from the tabs into the selected tab's
 * navigation stack, to its last pushed screen and on through the screens presented over it.
 */
#include "App/TopScreen.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/History/HistoryViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace TopScreenTests {
namespace {

TEST(TopScreenTest, FollowsTabsStacksAndPresentedScreens)
{
    QMainWindow window;
    TabBarController tabs;
    std::vector<std::pair<std::unique_ptr<ViewController>, TabBarController::TabBarItem>> items;
    auto stack = std::make_unique<NavigationController>(std::make_unique<HistoryViewController>());
    NavigationController* home = stack.get();
    items.emplace_back(std::move(stack), TabBarController::TabBarItem{});
    tabs.setViewControllers(std::move(items));
    window.setCentralWidget(tabs.view());
    window.show();

    EXPECT_NE(qobject_cast<HistoryViewController*>(topViewController(&tabs)), nullptr);
    EXPECT_TRUE(topScreenAcceptsAd(&tabs));

    home->pushViewController(std::make_unique<GeneratingBabyViewController>());
    EXPECT_FALSE(topScreenAcceptsAd(&tabs)) << "no ad over the generating screen";

    // The generating screen is still on the stack, but only the topmost screen decides, and that
    // is the history now.
    home->topViewController()->present(std::make_unique<HistoryViewController>());
    EXPECT_TRUE(topScreenAcceptsAd(&tabs));
    // Without a root there is no screen to object, so the answer is yes.
    EXPECT_TRUE(topScreenAcceptsAd(nullptr));

    // Nor does the welcome screen of the first start.
    home->topViewController()->presentedController()->present(std::make_unique<WelcomeViewController>());
    EXPECT_NE(qobject_cast<WelcomeViewController*>(topViewController(&tabs)), nullptr);
    EXPECT_FALSE(topScreenAcceptsAd(&tabs)) << "no ad over the welcome screen";
    window.takeCentralWidget();
}

} // namespace
} // namespace TopScreenTests
