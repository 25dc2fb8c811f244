/*
 * Drives a welcome screen through its video, its continue button and its legal links, and checks
 * what each one leads to. The fixture shows the screen inside a navigation controller; the tests
 * then call its appearance methods, emit application signals or click. Effects are read back from
 * the fakes behind FakePlatform::shared(), such as the video player, the haptics and the URL
 * opener. A test ends the video by calling reachEnd on the fake player, so the states before and
 * after the end need no real playback.
 */
#include "Scenes/PushNotification/PushNotificationViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"
#include "Support/SceneManagers.h"
#include "TestSupport.h"
#include "UIComponents/Buttons/HapticFeedbackManager.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Confetti/ConfettiView.h"
#include "UIComponents/Framework/ApplicationLifecycle.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/VideoPlayer/FrameView.h"
#include "UIComponents/VideoPlayer/VideoPlayerView.h"

#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace WelcomeViewControllerTests {
namespace {

class WelcomeTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto welcome = std::make_unique<WelcomeViewController>(m_managers.analytics, m_managers.adjust,
                                                               HapticFeedbackManager(FakePlatform::shared().haptics));
        // The plain pointer is taken before the move, because the move leaves `welcome` null.
        // Ownership goes to the navigation controller, so m_welcome is valid only as long as
        // m_navigation keeps the screen.
        m_welcome = welcome.get();
        m_navigation = std::make_unique<NavigationController>(std::move(welcome));
        m_navigation->setNavigationBarHidden(true);
        m_managers.show(*m_navigation);
    }

    // Gives the player made last, or null when none was made; tests assert on that before they use
    // it.
    FakeVideoPlayer* examplePlayer() const
    {
        const auto& made = FakePlatform::shared().videoPlayers->made;
        return made.empty() ? nullptr : made.back();
    }

    // Members are destroyed in reverse order, so the navigation and its screens go before the
    // managers they were built with.
    SceneManagers m_managers;
    std::unique_ptr<NavigationController> m_navigation;
    WelcomeViewController* m_welcome = nullptr;
};

TEST_F(WelcomeTest, PlaysTheBundledExampleVideoAndCelebratesItsEnd)
{
    EXPECT_EQ(m_managers.eventNames(), std::vector<QString>{"welcome_screen"});
    ASSERT_NE(examplePlayer(), nullptr);
    EXPECT_TRUE(examplePlayer()->path.endsWith("baby_video_example.mov"));
    // Only a lower bound: showing the screen may start playback more than once, and later checks
    // compare against a count taken at that moment.
    EXPECT_GE(examplePlayer()->playCalls, 1);
    EXPECT_FALSE(m_welcome->confettiView()->isActive());

    examplePlayer()->reachEnd();
    EXPECT_TRUE(m_welcome->videoPlayerView()->isVideoEnded());
    EXPECT_TRUE(m_welcome->confettiView()->isActive());
    EXPECT_FLOAT_EQ(m_welcome->confettiView()->intensity, 1.0f);
    EXPECT_TRUE(FakePlatform::shared().haptics->played.contains("notification success"));
    EXPECT_TRUE(m_welcome->continueButton()->isHapticTimerActive());

    // Appearing again after the end pulses the button again and does not replay the video.
    m_welcome->viewWillDisappear();
    EXPECT_FALSE(m_welcome->continueButton()->isHapticTimerActive());
    // Taken after the end, so any further play call during the reappearance below would show as a
    // difference.
    const int plays = examplePlayer()->playCalls;
    m_welcome->viewWillAppear();
    m_welcome->viewDidAppear();
    EXPECT_TRUE(m_welcome->continueButton()->isHapticTimerActive());
    EXPECT_EQ(examplePlayer()->playCalls, plays);
}

TEST_F(WelcomeTest, TheApplicationGoingInactivePausesTheVideoOnlyWhileTheScreenIsShown)
{
    FakeVideoPlayer* player = examplePlayer();
    ASSERT_NE(player, nullptr);
    ApplicationLifecycle& lifecycle = ApplicationLifecycle::shared();
    m_welcome->viewDidAppear();
    // Baselines taken after the extra viewDidAppear, so the checks below count only what the
    // signals and later calls add.
    const int plays = player->playCalls;
    const int pauses = player->pauseCalls;

    emit lifecycle.willResignActive();
    emit lifecycle.didBecomeActive();
    EXPECT_EQ(player->pauseCalls, pauses + 1);
    EXPECT_EQ(player->playCalls, plays + 1);

    // Gone from the screen: paused once, and the application's activation no longer reaches the player.
    m_welcome->viewWillDisappear();
    EXPECT_EQ(player->pauseCalls, pauses + 2);
    emit lifecycle.willResignActive();
    emit lifecycle.didBecomeActive();
    EXPECT_EQ(player->pauseCalls, pauses + 2);
    EXPECT_EQ(player->playCalls, plays + 1);

    // Back on screen before the end: playing and registered again, once.
    m_welcome->viewDidAppear();
    // Each viewDidAppear plays, which takes the count from plays + 1 to plays + 3. The single
    // resign signal that follows must still add just one pause; a doubled registration would give
    // pauses + 4.
    m_welcome->viewDidAppear();
    EXPECT_EQ(player->playCalls, plays + 3);
    emit lifecycle.willResignActive();
    EXPECT_EQ(player->pauseCalls, pauses + 3);
}

TEST_F(WelcomeTest, ContinueBeforeTheEndPushesThePermissionScreenAndStopsTheVideoForGood)
{
    FakeVideoPlayer* player = examplePlayer();
    ASSERT_NE(player, nullptr);
    QTest::mouseClick(m_welcome->continueButton(), Qt::LeftButton);

    EXPECT_EQ(m_managers.eventNames(),
              (std::vector<QString>{"welcome_screen", "welcomeContinue_button", "pushPermission_screen"}));
    // qobject_cast gives null for a screen of another class, so this checks both that a screen was
    // pushed and which one.
    EXPECT_NE(qobject_cast<PushNotificationViewController*>(m_navigation->topViewController()), nullptr);
    // With the player gone from its view, coming back to this screen has nothing left to resume.
    EXPECT_EQ(m_welcome->videoPlayerView()->player(), nullptr);
    EXPECT_FALSE(m_welcome->confettiView()->isActive());
    EXPECT_EQ(FakePlatform::shared().attribution->trackedTokens.size(), 1u);
}

TEST_F(WelcomeTest, LegalLinksSendTheirEventAndOpenInTheAppBrowser)
{
    struct Case {
        QUrl url;
        std::vector<QString> events;
    };
    const std::vector<Case> cases{
        {WelcomeViewController::termsUrl(), {"welcomeTerms_button"}},
        {WelcomeViewController::privacyUrl(), {"welcomePrivacy_button"}},
        {QUrl("https://corvel.app/other"), {}},
    };
    for (const Case& tap : cases) {
        // Both fakes are emptied for each link, since the checks below compare whole lists and
        // would otherwise see the previous link's entries.
        FakePlatform::shared().analytics->clear();
        FakePlatform::shared().urlOpener->clear();
        // False for each of the links, the unknown one included: the text view must not follow the
        // link, as the controller opens it itself.
        EXPECT_FALSE(m_welcome->shouldInteractWithUrl(tap.url));
        EXPECT_EQ(m_managers.eventNames(), tap.events) << tap.url.toString().toStdString();
        // The desktop answers on a later turn.
        ASSERT_TRUE(runMainQueueUntil([] { return !FakePlatform::shared().urlOpener->openedInApp.empty(); }));
        EXPECT_EQ(FakePlatform::shared().urlOpener->openedInApp, std::vector<QUrl>{tap.url});
        // The in-app list and this one are separate, so a link sent to both would fail here.
        EXPECT_TRUE(FakePlatform::shared().urlOpener->opened.empty());
    }
    EXPECT_EQ(WelcomeViewController::termsUrl().scheme(), "https");
    EXPECT_EQ(WelcomeViewController::privacyUrl().path(), "/privacy");
}

TEST_F(WelcomeTest, LegalLineLinksItsTwoPhrasesAndCannotBeSelected)
{
    QTextBrowser* legals = m_welcome->legalsTextView();
    const QString html = legals->toHtml();
    EXPECT_TRUE(html.contains(WelcomeViewController::termsUrl().toString()));
    EXPECT_TRUE(html.contains(WelcomeViewController::privacyUrl().toString()));

    QTextCursor cursor = legals->textCursor();
    // Selects the whole text and hands that cursor back to the view. A view that merely ignored
    // the mouse would keep this selection; the check wants it dropped even when set from code.
    cursor.select(QTextCursor::Document);
    legals->setTextCursor(cursor);
    EXPECT_FALSE(legals->textCursor().hasSelection());
}

} // namespace
} // namespace WelcomeViewControllerTests
