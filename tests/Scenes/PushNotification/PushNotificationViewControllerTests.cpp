/*
 * Tests the screen that asks for push permission on the way to the picture upload. The fixture
 * pushes it onto a navigation stack in a shown window and registers a factory for the upload
 * screen, whose arrival on top marks the end of a flow. The parameterised cases set the
 * notification centre and the remote config, tap one button and compare the ordered calls and
 * events. The remaining tests cover the keyboard, the requested options and the place of the arrow
 * under the alert.
 */
#include "App/StoryboardFactory.h"
#include "Scenes/PushNotification/PushNotificationViewController.h"
#include "Support/SceneManagers.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/NavigationController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace PushNotificationViewControllerTests {
namespace {

using Status = UserNotificationCenter::AuthorizationStatus;

class PushNotificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The factory captures the fixture, so TearDown has to unregister it before the fixture is
        // destroyed.
        Storyboards::registerInitialController("UploadPicture", [this] {
            return std::make_unique<UploadPictureViewController>(m_managers.uploadDependencies());
        });
        auto screen = std::make_unique<PushNotificationViewController>(
            FakePlatform::shared().notificationCenter, m_managers.analytics, m_managers.adjust, m_managers.remoteConfig,
            FakePlatform::shared().attribution);
        // Taken before the move below. The navigation stack owns the screen from then on, and the
        // pointer holds as long as the screen stays on the stack, also under the upload screen.
        m_screen = screen.get();
        m_navigation = std::make_unique<NavigationController>(std::make_unique<ViewController>());
        // The window is shown with a plain root first, so the tested screen arrives by a push and
        // the stack then holds two controllers.
        m_managers.show(*m_navigation);
        m_navigation->pushViewController(std::move(screen));
    }
    void TearDown() override { Storyboards::unregister("UploadPicture"); }

    bool uploadScreenShown() const
    {
        return qobject_cast<UploadPictureViewController*>(m_navigation->topViewController()) != nullptr;
    }

    SceneManagers m_managers;
    std::unique_ptr<NavigationController> m_navigation;
    PushNotificationViewController* m_screen = nullptr;
};

struct FlowCase {
    const char* name;
    // Which button is tapped: 1 in the OK rows and 0 in the later row.
    int tag;
    Status status;
    // The answer to a permission request; it has no effect in a row where the status leads to no
    // request.
    bool granted;
    bool showIdfaPopup;
    // Compared in order, as are the events, so a request made before the registration would fail.
    QStringList centreCalls;
    std::vector<QString> events;
};

class PushNotificationFlowTest : public PushNotificationTest, public testing::WithParamInterface<FlowCase> {
protected:
    void SetUp() override
    {
        // Comes first because pushing the screen sends its own event; the analytics are cleared at
        // the end so that the expected lists begin with the tap.
        PushNotificationTest::SetUp();
        const FlowCase& flow = GetParam();
        FakeUserNotificationCenter& centre = *FakePlatform::shared().notificationCenter;
        centre.status = flow.status;
        centre.granted = flow.granted;
        // Remote config values are held as text here, so the flag is written out as a word.
        m_managers.remoteConfigSource->active["show_idfa_popup"] = flow.showIdfaPopup ? "true" : "false";
        // With this status, the rows that show the popup expect trackingAlertDenied among their
        // events.
        FakePlatform::shared().attribution->trackingStatus = 2;
        FakePlatform::shared().analytics->clear();
    }
};

TEST_P(PushNotificationFlowTest, GoesOnToThePictureUploadAfterTheDecisions)
{
    const FlowCase& flow = GetParam();
    QTest::mouseClick(m_screen->alertButton(flow.tag), Qt::LeftButton);
    // The upload screen comes last in every row, so the calls and events are complete enough to
    // compare once it is on top.
    ASSERT_TRUE(runMainQueueUntil([&] { return uploadScreenShown(); }));

    EXPECT_EQ(FakePlatform::shared().notificationCenter->calls, flow.centreCalls);
    EXPECT_EQ(m_managers.eventNames(), flow.events);
}

TEST_P(PushNotificationFlowTest, ADoubleClickDecidesOnce)
{
    const FlowCase& flow = GetParam();
    // Through the window, as a person's double click comes: press, release, press, release.
    QWidget* button = m_screen->alertButton(flow.tag);
    // The click goes through the window system's own window, so it must be ready for input or the
    // events could be lost.
    ASSERT_TRUE(waitUntilInputIsTaken(*button));
    // A window takes positions in its own coordinates, hence the button's centre mapped to the
    // window.
    QTest::mouseDClick(button->window()->windowHandle(), Qt::LeftButton, {},
                       button->mapTo(button->window(), button->rect().center()));
    ASSERT_TRUE(runMainQueueUntil([&] { return uploadScreenShown(); }));
    // A second decision would come as late as the first.
    runMainQueueFor(AnimationTiming::seconds(PushNotificationViewController::trackingDelaySeconds) +
                    std::chrono::milliseconds(100));

    // The root, the permission screen and one upload screen. A second decision would push a fourth
    // controller or repeat entries in the two lists below.
    EXPECT_EQ(m_navigation->viewControllers().size(), 3U);
    EXPECT_EQ(FakePlatform::shared().notificationCenter->calls, flow.centreCalls);
    EXPECT_EQ(m_managers.eventNames(), flow.events);
}

// With a denied status and no popup the flow is at its shortest: the button's event and then the
// upload screen's, with no permission events between.
TEST_F(PushNotificationTest, EnterTakesTheBoldOkAsATapWould)
{
    FakePlatform::shared().notificationCenter->status = Status::denied;
    m_managers.remoteConfigSource->active["show_idfa_popup"] = "false";
    FakePlatform::shared().analytics->clear();

    EXPECT_TRUE(m_navigation->acceptFromKeyboard());
    ASSERT_TRUE(runMainQueueUntil([&] { return uploadScreenShown(); }));
    EXPECT_EQ(m_managers.eventNames(), (std::vector<QString>{"pushPermissionOk_button", "photoGuidelines_screen"}));
}

// An undecided status leads to settings, register and request; a denied one stops after register,
// although its row would grant. The later button never touches the centre. Where the popup is on,
// the tracking event comes after the permission events and before the upload screen's.
INSTANTIATE_TEST_SUITE_P(
    Decisions, PushNotificationFlowTest,
    testing::Values(FlowCase{"okAskedAndAllowed",
                             1,
                             Status::notDetermined,
                             true,
                             false,
                             {"settings", "register", "request"},
                             {"pushPermissionOk_button", "pushPermission_alert", "pushPermissionAllow_button",
                              "photoGuidelines_screen"}},
                    FlowCase{"okAskedAndRefused",
                             1,
                             Status::notDetermined,
                             false,
                             false,
                             {"settings", "register", "request"},
                             {"pushPermissionOk_button", "pushPermission_alert", "pushPermissionDontAllow_button",
                              "photoGuidelines_screen"}},
                    FlowCase{"okAlreadyDecided",
                             1,
                             Status::denied,
                             true,
                             false,
                             {"settings", "register"},
                             {"pushPermissionOk_button", "photoGuidelines_screen"}},
                    FlowCase{"laterWithTracking",
                             0,
                             Status::notDetermined,
                             true,
                             true,
                             {},
                             {"pushPermissionLater_button", "trackingAlertDenied", "photoGuidelines_screen"}},
                    FlowCase{"okAllowedThenTracking",
                             1,
                             Status::notDetermined,
                             true,
                             true,
                             {"settings", "register", "request"},
                             {"pushPermissionOk_button", "pushPermission_alert", "pushPermissionAllow_button",
                              "trackingAlertDenied", "photoGuidelines_screen"}}),
    [](const testing::TestParamInfo<FlowCase>& testInfo) { return testInfo.param.name; });

TEST_F(PushNotificationTest, SendsItsScreenEventAndAsksForAlertsSoundsAndBadges)
{
    // The plain fixture does not clear the analytics, so the event sent while SetUp pushed the
    // screen is still there.
    EXPECT_EQ(FakePlatform::shared().analytics->eventNames(), std::vector<QString>{"pushPermission_screen"});

    QTest::mouseClick(m_screen->alertButton(PushNotificationViewController::okTag), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return uploadScreenShown(); }));
    using Option = UserNotificationCenter::AuthorizationOption;
    // Compared as a whole set of flags, so an extra option fails as well as a missing one.
    EXPECT_EQ(FakePlatform::shared().notificationCenter->requestedOptions,
              UserNotificationCenter::AuthorizationOptions(Option::alert) | Option::sound | Option::badge);
    EXPECT_EQ(m_screen->alertButton(PushNotificationViewController::okTag)->text(), "OK");
}

TEST(PushNotificationArrowTest, SitsThirtyPointsUnderTheAlertAndCentredUnderOk)
{
    // Worked by hand. Tall: the alert spans 337.6 to 557.6 of 844, so the arrow's centre is at 587.6, 165.6
    // under the view's middle; each button is (320 - 28 - 10) / 2 = 141 wide, OK's centre lies
    // 14 + 141 + 10 + 70.5 = 235.5 into the alert, 75.5 right of its middle. Short: 227.2 + 240 + 30 - 284
    // = 213.2; buttons of 106, OK's centre at 183 of 250, 58 right of the middle.
    struct Case {
        // All lengths are in points. The two constants are offsets from the middle of the view,
        // positive downwards and to the right.
        double viewHeight;
        double alertHeight;
        double alertWidth;
        double centerYConstant;
        double centerXConstant;
    };
    for (const Case& screen : {Case{844, 220, 320, 165.6, 75.5}, Case{568, 240, 250, 213.2, 58}}) {
        // The first argument is the top of the alert, 0.4 of the view's height: 337.6 for 844 and
        // 227.2 for 568.
        const auto placement = PushNotificationViewController::arrowPlacement(
            0.4 * screen.viewHeight, screen.alertHeight, screen.alertWidth, screen.viewHeight);
        // The values are doubles worked out by different steps, so they are compared with a tiny
        // tolerance; the height in the message tells which screen failed.
        EXPECT_NEAR(placement.centerYConstant, screen.centerYConstant, 1e-9) << screen.viewHeight;
        EXPECT_NEAR(placement.centerXConstant, screen.centerXConstant, 1e-9) << screen.viewHeight;
    }
}

TEST_F(PushNotificationTest, LaysTheAlertAtFortyPercentOfTheViewAndTheArrowUnderOk)
{
    // Both window sizes run on the same screen, so the layout must also follow a resize and not
    // just the first showing.
    for (const QSize size : {QSize(390, 844), QSize(320, 568)}) {
        m_managers.window.resize(size);
        // Lets the resize reach the view and its layout before any geometry is read.
        QCoreApplication::processEvents();
        const QWidget* view = m_screen->view();
        const QWidget* alert = m_screen->alertContainerView();
        // Widget positions are whole pixels and the cast drops the fraction: a view 844 high puts
        // the alert at 337, not 338.
        EXPECT_EQ(alert->y(), static_cast<int>(0.4 * view->height()));
        EXPECT_EQ(alert->x(), 35);
        // 35 on each side: a view 390 wide gives an alert of 320, and one 320 wide gives 250, the
        // widths worked by hand above.
        EXPECT_EQ(alert->width(), view->width() - 70);
        const QPoint arrowCentre = m_screen->arrowImageView()->geometry().center();
        // QRect's bottom() is the last row inside the rectangle, one less than y plus height, so 1
        // is added to reach the edge. The tolerance takes up the rounding to whole pixels.
        EXPECT_NEAR(arrowCentre.y(), alert->geometry().bottom() + 1 + 30, 1);
        const QPushButton* ok = m_screen->alertButton(PushNotificationViewController::okTag);
        // The button's rectangle is in its own coordinates and has to be mapped to the view, where
        // the arrow's centre is measured.
        EXPECT_NEAR(arrowCentre.x(), ok->mapTo(view, ok->rect().center()).x(), 2);
    }
}

} // namespace
} // namespace PushNotificationViewControllerTests
