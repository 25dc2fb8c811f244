#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Platform/Foundation/Localization.h"
#include "TestSupport.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace PopupTests {
namespace {

class PopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        AnimationTiming::speedFactor = 0.01;
        window.setCentralWidget(root.view());
        window.resize(390, 844);
        window.show();
    }
    void TearDown() override
    {
        AnimationTiming::speedFactor = 1.0;
        window.takeCentralWidget();
    }

    QvPopupViewController* present(QvPopupViewModel viewModel)
    {
        UIViewController::presentPopup(root, std::move(viewModel));
        EXPECT_EQ(root.presentedController(), nullptr) << "presented on a later turn";
        EXPECT_TRUE(runMainQueueUntil([&] { return root.presentedController() != nullptr; }));
        return qobject_cast<QvPopupViewController*>(root.presentedController());
    }

    static void tap(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

    QMainWindow window;
    ViewController root;
};

QvPopupViewModel question(QvPopupTemplate popupTemplate, bool inverted, bool dismissible)
{
    return QvPopupViewModel{
        .icon = QvIcon::none,
        .popupTemplate = popupTemplate,
        .title = std::nullopt,
        .message = std::nullopt,
        .close = QStringLiteral("common.cancel"),
        .action = QStringLiteral("common.ok"),
        .closeCompletion = {},
        .actionCompletion = {},
        .autoHide = true,
        .isInverted = inverted,
        .isDismissible = dismissible,
    };
}

TEST_F(PopupTest, ErrorPopupShowsOrangeAlertAndGreenCloseAndRunsCompletionAfterDismissal)
{
    bool closed = false;
    auto* popup = present(
        QvPopupViewModel::error(QStringLiteral("<b>disk</b> full"), QvPopupTemplate::red, [&] { closed = true; }));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->iconImageView()->isHidden());
    EXPECT_EQ(popup->iconImageView()->tintColor(), QColor(255, 149, 0));
    EXPECT_FALSE(popup->iconImageView()->image().isEmpty());
    EXPECT_EQ(popup->titleLabel()->text(), localized("common.error"));
    EXPECT_EQ(popup->messageLabel()->text(), "<b>disk</b> full");
    EXPECT_EQ(popup->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(popup->closeButton()->buttonTemplate(), QvButton::Template::green);
    EXPECT_EQ(popup->closeButton()->text(), localized("common.ok"));
    EXPECT_TRUE(popup->actionButton()->isHidden());

    tap(popup->view(), QPoint(2, 2)); // not dismissible
    runMainQueueFor(std::chrono::milliseconds(20));
    ASSERT_EQ(root.presentedController(), popup);

    tap(popup->closeButton(), popup->closeButton()->rect().center());
    EXPECT_FALSE(closed) << "the completion waits for the dismissal";
    ASSERT_TRUE(runMainQueueUntil([&] { return closed; }));
    EXPECT_EQ(root.presentedController(), nullptr);
}

TEST_F(PopupTest, TemplatesTintTheIconAndStyleTheCloseButton)
{
    struct Case {
        QvPopupTemplate popupTemplate;
        QColor tint;
        QvButton::Template closeTemplate;
    };
    for (const Case& expected : {Case{QvPopupTemplate::gray, UIColor::gray02(), QvButton::Template::gray},
                                 Case{QvPopupTemplate::red, QColor(255, 149, 0), QvButton::Template::green},
                                 Case{QvPopupTemplate::green, UIColor::green(), QvButton::Template::green}}) {
        QvPopupViewModel viewModel = question(expected.popupTemplate, false, false);
        viewModel.icon = QvIcon::success;
        QvPopupViewController popup(std::move(viewModel));
        popup.view();
        EXPECT_EQ(popup.iconImageView()->tintColor(), expected.tint) << rawValue(expected.popupTemplate).toStdString();
        EXPECT_EQ(popup.closeButton()->buttonTemplate(), expected.closeTemplate);
        EXPECT_EQ(popup.actionButton()->buttonTemplate(), QvButton::Template::green);
    }
}

TEST_F(PopupTest, AbsentPartsAreHiddenAndInvertedSwapsTheButtons)
{
    for (const bool inverted : {false, true}) {
        QvPopupViewController popup(question(QvPopupTemplate::gray, inverted, false));
        popup.view();
        EXPECT_TRUE(popup.iconImageView()->isHidden());
        EXPECT_TRUE(popup.messageLabel()->isHidden());
        EXPECT_FALSE(popup.titleLabel()->isHidden());
        EXPECT_TRUE(popup.titleLabel()->text().isEmpty());
        auto* stack = popup.buttonStackView()->layout();
        EXPECT_EQ(stack->itemAt(0)->widget(), inverted ? popup.actionButton() : popup.closeButton());
    }
    QvPopupViewModel buttonless = question(QvPopupTemplate::gray, false, false);
    buttonless.close.reset();
    buttonless.action.reset();
    QvPopupViewController popup(std::move(buttonless));
    popup.view();
    EXPECT_TRUE(popup.closeButton()->isHidden());
    EXPECT_TRUE(popup.actionButton()->isHidden());
}

TEST_F(PopupTest, DismissibleClosesOnATapBesideTheCardOnlyAndRunsNoCompletion)
{
    int completions = 0;
    QvPopupViewModel viewModel = question(QvPopupTemplate::gray, false, true);
    viewModel.closeCompletion = [&] { ++completions; };
    viewModel.actionCompletion = [&] { ++completions; };
    auto* popup = present(std::move(viewModel));
    ASSERT_NE(popup, nullptr);
    QWidget* card = popup->contentView();

    tap(card, QPoint(card->width() / 2, 4));
    runMainQueueFor(std::chrono::milliseconds(20));
    ASSERT_EQ(root.presentedController(), popup);

    tap(popup->view(), QPoint(card->x() / 2, card->y() / 2));
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() == nullptr; }));
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(completions, 0);
}

TEST_F(PopupTest, ActionButtonRunsOnlyTheActionCompletion)
{
    std::vector<QString> ran;
    QvPopupViewModel viewModel = question(QvPopupTemplate::gray, true, false);
    viewModel.closeCompletion = [&] { ran.push_back("close"); };
    viewModel.actionCompletion = [&] { ran.push_back("action"); };
    auto* popup = present(std::move(viewModel));
    ASSERT_NE(popup, nullptr);
    tap(popup->actionButton(), popup->actionButton()->rect().center());
    // A second tap while it fades out changes nothing.
    tap(popup->actionButton(), popup->actionButton()->rect().center());
    ASSERT_TRUE(runMainQueueUntil([&] { return !ran.empty(); }));
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(ran, std::vector<QString>{"action"});
}

TEST_F(PopupTest, PopupRequestedFromABackgroundThreadAppearsOnTheMainThread)
{
    QThread* worker = QThread::create([&] { UIViewController::presentPopup(root, QvPopupViewModel::error("x")); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() != nullptr; }));
    EXPECT_EQ(root.presentedController()->thread(), QThread::currentThread());
    EXPECT_TRUE(root.presentedController()->view()->isVisible());
}

} // namespace
} // namespace PopupTests
