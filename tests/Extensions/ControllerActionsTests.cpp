#include "Extensions/UIViewControllerActions.h"
#include "Fakes/FakePlatform.h"
#include "TestSupport.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace ControllerActionsTests {
namespace {

class ControllerActionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        AnimationTiming::speedFactor = 0.01;
        window.setCentralWidget(screen.view());
        window.show();
    }
    void TearDown() override
    {
        FakePlatform::shared().mailComposer->setCanSend(true);
        AnimationTiming::speedFactor = 1.0;
        window.takeCentralWidget();
    }

    // The message key of the popup the screen shows, or none.
    std::optional<QString> popupMessage()
    {
        runMainQueueFor(std::chrono::milliseconds(10));
        auto* popup = qobject_cast<QvPopupViewController*>(screen.presentedController());
        if (popup == nullptr) {
            return std::nullopt;
        }
        EXPECT_EQ(popup->viewModel().popupTemplate, QvPopupTemplate::green);
        return popup->viewModel().message;
    }

    QMainWindow window;
    ViewController screen;
    FakeUrlOpener& opener = *FakePlatform::shared().urlOpener;
};

TEST_F(ControllerActionsTest, OpenUrlShowsWhyItCannotOpen)
{
    const std::vector<std::pair<std::optional<QUrl>, QString>> table{
        {std::nullopt, "openURL.error.empty"},
        {QUrl("itms-apps://review"), "openURL.error.cannotOpen"},
        {QUrl(), "openURL.error.cannotOpen"},
    };
    for (const auto& [url, key] : table) {
        UIViewController::openURL(screen, url, true);
        EXPECT_EQ(popupMessage(), key);
        screen.dismiss();
        ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    }
    EXPECT_TRUE(opener.openedInApp.empty());
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ControllerActionsTest, OpenUrlHandsAnOpenableAddressOver)
{
    UIViewController::openURL(screen, QUrl("https://example.org/terms"), true);
    UIViewController::openURL(screen, QUrl("https://example.org/rate"), false);
    EXPECT_EQ(opener.openedInApp, std::vector<QUrl>{QUrl("https://example.org/terms")});
    EXPECT_EQ(opener.opened, std::vector<QUrl>{QUrl("https://example.org/rate")});
    EXPECT_EQ(popupMessage(), std::nullopt);
}

TEST_F(ControllerActionsTest, SendMailNeedsRecipientsAndAWayToSend)
{
    auto& composer = *FakePlatform::shared().mailComposer;
    UIViewController::sendMail(screen, std::nullopt, "Hi", "Body", false);
    EXPECT_TRUE(composer.composed.empty());
    EXPECT_EQ(popupMessage(), std::nullopt);

    composer.setCanSend(false);
    UIViewController::sendMail(screen, QStringList{"help@example.org"}, "Hi", "Body", false);
    EXPECT_TRUE(composer.composed.empty());
    EXPECT_EQ(popupMessage(), "mail.error.appMissing");

    composer.setCanSend(true);
    UIViewController::sendMail(screen, QStringList{"help@example.org"}, "Hi", "<p>Body</p>", true);
    ASSERT_EQ(composer.composed.size(), 1u);
    EXPECT_TRUE(composer.composed.front().isHTML);
}

TEST(DetachFromParentTest, TakesTheChildAndItsViewOutOfTheParent)
{
    ViewController orphan;
    UIViewController::detachFromParent(orphan);
    EXPECT_EQ(orphan.parentController(), nullptr);

    ViewController parent;
    ViewController child;
    parent.addChild(&child);
    child.view()->setParent(parent.view());
    UIViewController::detachFromParent(child);
    EXPECT_EQ(child.parentController(), nullptr);
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(child.view()->parentWidget(), nullptr);
}

TEST(StoreReviewTest, AsksOnlyWhileAWindowIsActiveAndOnALaterTurn)
{
    auto& review = *FakePlatform::shared().storeReview;
    review.clear();
    SKStoreReviewController::requestReviewInActiveScene();
    runMainQueueFor(std::chrono::milliseconds(10));
    EXPECT_EQ(review.requestCount, 0);

    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    SKStoreReviewController::requestReviewInActiveScene();
    EXPECT_EQ(review.requestCount, 0);
    ASSERT_TRUE(runMainQueueUntil([&] { return review.requestCount == 1; }));
}

} // namespace
} // namespace ControllerActionsTests
