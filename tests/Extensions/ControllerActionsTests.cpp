/*
 * Checks the helpers through which a screen opens addresses, writes mail, leaves its parent and
 * asks for a review. The fixture shows one screen in a window; a test calls a helper on it, runs
 * the main queue until the fake desktop has answered, and then looks at the popup on the screen
 * and at what the fakes recorded. Popups have to be dismissed between calls, as popupMessage()
 * reads whichever one is presented.
 */
#include "Extensions/UIViewControllerActions.h"
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/Localization.h"
#include "TestSupport.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace ControllerActionsTests {
namespace {

class ControllerActionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        // Shortens the animations to a hundredth so popups come and go quickly. The factor is
        // shared by the process, so TearDown has to set it back.
        AnimationTiming::speedFactor = 0.01;
        window.setCentralWidget(screen.view());
        window.show();
    }
    void TearDown() override
    {
        FakePlatform::shared().mailComposer->setCanSend(true);
        opener.failingSchemes.clear();
        FakePlatform::shared().clear();
        AnimationTiming::speedFactor = 1.0;
        // The window owns its central widget and would delete the view along with itself; taking
        // it back leaves it to the screen.
        window.takeCentralWidget();
    }

    // The message of the popup the screen shows once the desktop's answers are in, or none when none has
    // come by `wait`.
    std::optional<QString> popupMessage(std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        // The result is ignored on purpose: after a timeout no popup is presented and the function
        // returns nullopt. A test that expects no popup passes a short wait, such as 30 ms, so as
        // not to sit out the full five seconds.
        runMainQueueUntil([&] { return screen.presentedController() != nullptr; }, wait);
        auto* popup = qobject_cast<QvPopupViewController*>(screen.presentedController());
        if (popup == nullptr) {
            return std::nullopt;
        }
        EXPECT_EQ(popup->viewModel().popupTemplate, QvPopupTemplate::green);
        // What it shows can be selected, so an address in it can be copied.
        EXPECT_TRUE(popup->messageLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        return popup->viewModel().message;
    }

    // A failure that names an address: the key's text, then the address on a line of its own.
    static QString namingAddress(const char* key, const QString& address) { return localized(key) + "\n" + address; }

    QMainWindow window;
    ViewController screen;
    FakeUrlOpener& opener = *FakePlatform::shared().urlOpener;
};

TEST_F(ControllerActionsTest, OpenUrlShowsWhyItCannotOpen)
{
    // Three different failures: no address at all, an address nothing can open, and an empty one.
    // Only the second has something to name, so only its message has a second line.
    const std::vector<std::pair<std::optional<QUrl>, QString>> table{
        {std::nullopt, "openURL.error.empty"},
        {QUrl("itms-apps://review"), namingAddress("openURL.error.cannotOpen", "itms-apps://review")},
        // An empty address has nothing to name.
        {QUrl(), "openURL.error.cannotOpen"},
    };
    for (const auto& [url, key] : table) {
        UIViewController::openURL(screen, url, true);
        EXPECT_EQ(popupMessage(), key);
        screen.dismiss();
        ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    }
    // None of the refused addresses may have reached the desktop, neither inside the app nor
    // outside it.
    EXPECT_TRUE(opener.openedInApp.empty());
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ControllerActionsTest, OpenUrlHandsAnOpenableAddressOver)
{
    // The last argument picks the way: true opens the address inside the app, false hands it to
    // the desktop. Each of the two lists below must hold only its own address.
    UIViewController::openURL(screen, QUrl("https://example.org/terms"), true);
    UIViewController::openURL(screen, QUrl("https://example.org/rate"), false);
    ASSERT_TRUE(runMainQueueUntil([&] { return !opener.opened.empty() && !opener.openedInApp.empty(); }));
    EXPECT_EQ(popupMessage(std::chrono::milliseconds(30)), std::nullopt);
    EXPECT_EQ(opener.openedInApp, std::vector<QUrl>{QUrl("https://example.org/terms")});
    EXPECT_EQ(opener.opened, std::vector<QUrl>{QUrl("https://example.org/rate")});
}

// The desktop says only at the hand-over that its browser did not start, or that the default application
// is gone since it was last asked: the first tap already shows the popup, and so does the next one.
TEST_F(ControllerActionsTest, AHandOverTheDesktopRefusesShowsThePopupAtTheFirstTap)
{
    for (const bool browserStarts : {false, true}) {
        SCOPED_TRACE(browserStarts ? "browser removed since the last answer" : "browser does not start");
        FakePlatform::shared().clear();
        // Asks once before anything changes, so that there is an earlier answer to go by.
        ASSERT_TRUE(opener.canOpen(QUrl("https://example.org/rate")));
        if (browserStarts) {
            opener.handledSchemes.remove("https");
        } else {
            opener.failingSchemes.insert("https");
        }
        // Still yes after the change, so a refusal can only come from the hand-over itself and not
        // from this question.
        ASSERT_TRUE(opener.canOpen(QUrl("https://example.org/rate")));

        for (int tap = 0; tap < 2; ++tap) {
            // The first tap opens inside the app and the second outside it, so both ways are
            // checked for the popup.
            UIViewController::openURL(screen, QUrl("https://example.org/rate"), tap == 0);
            EXPECT_EQ(popupMessage(), namingAddress("openURL.error.cannotOpen", "https://example.org/rate"))
                << "tap " << tap;
            screen.dismiss();
            ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
        }
        EXPECT_TRUE(opener.opened.empty());
        EXPECT_TRUE(opener.openedInApp.empty());
        // Undoes both changes, whichever of them this pass made, so that the next pass starts with
        // a working scheme.
        opener.handledSchemes.insert("https");
        opener.failingSchemes.clear();
    }
}

TEST_F(ControllerActionsTest, SendMailNeedsRecipientsAndAWayToSend)
{
    auto& composer = *FakePlatform::shared().mailComposer;
    // Without recipients nothing happens at all: no mail is composed and no popup appears.
    UIViewController::sendMail(screen, std::nullopt, "Hi", "Body", false);
    EXPECT_EQ(popupMessage(std::chrono::milliseconds(30)), std::nullopt);
    EXPECT_TRUE(composer.composed.empty());

    // No mail program, though canSendMail has not heard so yet: the first tap already says it is missing.
    ASSERT_TRUE(composer.canSendMail());
    composer.setCanSend(false);
    for (int tap = 0; tap < 2; ++tap) {
        UIViewController::sendMail(screen, QStringList{"help@example.org", "desk@example.org"}, "Hi", "Body", false);
        // The popup names all recipients on one line, joined by a comma and a space, so they can
        // be copied from there.
        EXPECT_EQ(popupMessage(), namingAddress("mail.error.appMissing", "help@example.org, desk@example.org"))
            << "tap " << tap;
        EXPECT_TRUE(composer.composed.empty());
        screen.dismiss();
        ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    }

    composer.setCanSend(true);
    composer.clear();
    UIViewController::sendMail(screen, QStringList{"help@example.org"}, "Hi", "<p>Body</p>", true);
    ASSERT_TRUE(runMainQueueUntil([&] { return !composer.composed.empty(); }));
    EXPECT_EQ(popupMessage(std::chrono::milliseconds(30)), std::nullopt);
    ASSERT_EQ(composer.composed.size(), 1u);
    EXPECT_TRUE(composer.composed.front().isHTML);
}

TEST(DetachFromParentTest, TakesTheChildAndItsViewOutOfTheParent)
{
    ViewController orphan;
    // Detaching a controller that has no parent has to be harmless.
    UIViewController::detachFromParent(orphan);
    EXPECT_EQ(orphan.parentController(), nullptr);

    ViewController parent;
    ViewController child;
    parent.addChild(&child);
    // The view is put into the parent's view by hand, so there are two links to cut, that of the
    // controllers and that of the widgets. Both are checked below.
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
    // No window is active yet, so this request is dropped; it must not be made up for once a
    // window becomes active, or the count below would reach 2.
    SKStoreReviewController::requestReviewInActiveScene();
    runMainQueueFor(std::chrono::milliseconds(10));
    EXPECT_EQ(review.requestCount, 0);

    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    SKStoreReviewController::requestReviewInActiveScene();
    // Still zero straight after the call, which shows that the request waits for a later turn of
    // the main queue.
    EXPECT_EQ(review.requestCount, 0);
    ASSERT_TRUE(runMainQueueUntil([&] { return review.requestCount == 1; }));
}

} // namespace
} // namespace ControllerActionsTests
