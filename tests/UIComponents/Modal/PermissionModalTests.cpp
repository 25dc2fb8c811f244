/*
 * Presents the permission card in a real window and closes it by mouse or key, then checks which
 * completion ran and which analytics events were sent. Input counts only once the card has
 * finished coming in, so each test waits for that before it clicks or presses. The chosen
 * completion runs after dismissal, on a later turn, and the other one must stay silent.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/Localization.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Modal/PermissionIllustrationView.h"
#include "UIComponents/Modal/QvModalViewController.h"

#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace PermissionModalTests {
namespace {

TEST(PermissionModalTest, CameraCardSendsItsEventsAndRunsOnlyTheTappedCompletionAfterDismissal)
{
    // The analytics fake is shared by the whole process, so events from earlier tests would
    // otherwise appear in the final list.
    FakePlatform::shared().analytics->clear();
    QMainWindow window;
    ViewController root;
    window.setCentralWidget(root.view());
    window.resize(390, 844);
    window.show();

    std::vector<QString> ran;
    auto modal = std::make_unique<QvModalViewController>();
    // Ownership moves into present, so this raw pointer is the way to reach the card. It is used
    // only until the card is dismissed.
    QvModalViewController* card = modal.get();
    card->setModalTemplate(QvModalViewController::ModalTemplate::cameraPermission);
    card->setDismissCompletion([&] { ran.push_back("dismiss"); });
    card->setActionCompletion([&] { ran.push_back("action"); });
    root.present(std::move(modal), ViewController::PresentationStyle::overFullScreen);

    // The texts can be read straight away, since present has built the card's view by the time it
    // returns.
    EXPECT_EQ(card->titleLabel()->text(), localized("modal.cameraPermission.title"));
    EXPECT_EQ(card->subtitleLabel()->text(), localized("modal.cameraPermission.subtitle"));
    EXPECT_EQ(card->actionButton()->text(), localized("modal.cameraPermission.button"));
    EXPECT_NE(card->containerView()->findChild<CameraPermissionView*>(), nullptr);
    EXPECT_EQ(card->containerView()->height(), 148); // 0.38 of 390

    // The card takes taps once it has come in.
    ASSERT_TRUE(waitUntilInputIsTaken(window));
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    // The click only starts the dismissal; the completion must not run inside it. When it does
    // run, the card is already gone from the root.
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(runMainQueueUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(root.presentedController(), nullptr);
    EXPECT_EQ(ran, std::vector<QString>{"dismiss"});
    EXPECT_EQ(FakePlatform::shared().analytics->eventNames(),
              (std::vector<QString>{"cameraSettingsAlert", "cameraSettingsAlertClose_button"}));
    window.takeCentralWidget();
}

TEST(PermissionModalTest, EscapeClosesTheCardAndEnterAcceptsItWithTheirEvents)
{
    // Each pass pairs a key with the event and the completion it must cause. No template is set
    // here, so the gallery event names also pin down the default one.
    for (const auto& [key, event, completion] :
         {std::tuple{Qt::Key_Escape, "gallerySettingsAlertClose_button", "dismiss"},
          std::tuple{Qt::Key_Return, "gallerySettingsAlertAllow_button", "action"}}) {
        // Cleared on every pass, or the second key would also see the first key's events.
        FakePlatform::shared().analytics->clear();
        QMainWindow window;
        ViewController root;
        window.setCentralWidget(root.view());
        window.resize(390, 844);
        ASSERT_TRUE(showActive(window));
        std::vector<QString> ran;
        auto modal = std::make_unique<QvModalViewController>();
        modal->setDismissCompletion([&] { ran.push_back("dismiss"); });
        modal->setActionCompletion([&] { ran.push_back("action"); });
        root.present(std::move(modal), ViewController::PresentationStyle::overFullScreen);
        ASSERT_TRUE(waitUntilInputIsTaken(window));

        pressKey(window, key);
        // The event name in the message tells which of the two passes failed.
        ASSERT_TRUE(runMainQueueUntil([&] { return !ran.empty(); })) << event;
        EXPECT_EQ(ran, std::vector<QString>{completion});
        EXPECT_EQ(FakePlatform::shared().analytics->eventNames(),
                  (std::vector<QString>{"gallerySettingsAlert", event}));
        window.takeCentralWidget();
    }
}

} // namespace
} // namespace PermissionModalTests
