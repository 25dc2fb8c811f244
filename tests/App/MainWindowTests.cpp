/*
 * Checks a real main window from outside: the size it opens with, the limit on shrinking it, and
 * Escape as a way back through a navigation stack.
 */
#include "App/MainWindow.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/Framework/NavigationController.h"

#include <gtest/gtest.h>

namespace MainWindowTests {
namespace {

TEST(MainWindowTest, OpensAtThePhonesSizeAndShrinksNoSmallerThanTheSmallestPhone)
{
    MainWindow window;
    EXPECT_EQ(window.size(), QSize(390, 844));
    // Both sides are below the minimum, so Qt raises each to its limit.
    window.resize(200, 300);
    EXPECT_EQ(window.size(), QSize(360, 640));
}

TEST(MainWindowTest, EscapeWithNothingOverTheScreensTakesTheShownScreensWayBack)
{
    // Declared before the window, which gets only a pointer, so the stack outlives it.
    NavigationController stack(std::make_unique<ViewController>());
    MainWindow window;
    stack.pushViewController(std::make_unique<ViewController>());
    window.setRootViewController(&stack);
    ASSERT_TRUE(showActive(window));
    ASSERT_TRUE(waitUntilInputIsTaken(window));

    pressKey(window, Qt::Key_Escape);
    EXPECT_EQ(stack.viewControllers().size(), 1u) << "the back button took it";
    ASSERT_TRUE(waitUntilInputIsTaken(window));
    pressKey(window, Qt::Key_Escape);
    EXPECT_EQ(stack.viewControllers().size(), 1u) << "the first screen has no way back";
}

} // namespace
} // namespace MainWindowTests
