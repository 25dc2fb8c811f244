/*
 * Shows popups over a 390 by 844 window and checks their look, the ways they close, where the
 * keyboard goes and which completions run. Most tests fill a view model, pass it to the fixture's
 * present, send mouse or key events, and then turn the main queue until the presented controller
 * or a completion changes. Two tests build the controller directly and read only its widgets.
 * Presenting and dismissing both end on later turns of the queue, so a result is read after a
 * wait, and where nothing should happen the test waits a fixed time instead.
 */
#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Platform/Foundation/Localization.h"
#include "Support/CaseName.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <memory>

#include <gtest/gtest.h>

namespace PopupTests {
namespace {

class PopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The factor is shared by the whole process, so TearDown has to set it back to 1.0 or
        // later tests would run with shortened animations too.
        AnimationTiming::speedFactor = 0.01;
        window.setCentralWidget(root.view());
        window.resize(390, 844);
        window.show();
    }
    void TearDown() override
    {
        AnimationTiming::speedFactor = 1.0;
        // setCentralWidget gave the window ownership of the root's view. Taking the view out ends
        // that before the members are destroyed, root first and window after it.
        window.takeCentralWidget();
    }

    // Returns null when nothing was presented or the presented controller is of another class. The
    // checks inside are EXPECTs and do not stop the test, so callers assert the result before
    // using it.
    QvPopupViewController* present(QvPopupViewModel viewModel)
    {
        UIViewController::presentPopup(root, std::move(viewModel));
        // Read straight after the call, before the queue has turned. A popup presented
        // synchronously would fail here.
        EXPECT_EQ(root.presentedController(), nullptr) << "presented on a later turn";
        EXPECT_TRUE(runMainQueueUntil([&] { return root.presentedController() != nullptr; }));
        // A person's input reaches the popup once it has come in.
        EXPECT_TRUE(waitUntilInputIsTaken(window));
        return qobject_cast<QvPopupViewController*>(root.presentedController());
    }

    // The point is in the widget's own coordinates, and the press and release are sent to that
    // widget.
    static void tap(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

    // The screen's "Create" button, which answers a missing parent with an error popup; counts its taps.
    std::unique_ptr<QPushButton> createButton(int& creates)
    {
        // The button is a child of the root's view and is also held by the unique_ptr. That works
        // because the caller's pointer goes first, at the end of the test, and a deleted child
        // removes itself from its parent.
        auto create = std::make_unique<QPushButton>(QStringLiteral("Create"), root.view());
        create->setGeometry(20, 700, 200, 50);
        create->show();
        // The lambda keeps a reference to the caller's counter for as long as the button lives, so
        // the counter has to be declared before the button.
        QObject::connect(create.get(), &QPushButton::clicked, [this, &creates] {
            ++creates;
            UIViewController::presentPopup(root, QvPopupViewModel::error(QStringLiteral("parent missing")));
        });
        return create;
    }

    QMainWindow window;
    ViewController root;
};

// A popup with both buttons and neither icon, title nor message. Tests change the fields they care
// about before handing it over. The designated initializers must stay in the order in which the
// struct declares its members.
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
    // The completion writes to this local by reference, so the test has to wait for it before it
    // returns.
    bool closed = false;
    auto* popup = present(
        QvPopupViewModel::error(QStringLiteral("<b>disk</b> full"), QvPopupTemplate::red, [&] { closed = true; }));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->iconImageView()->isHidden());
    // The red template gives an orange icon and, below, a green close button; neither part is red.
    EXPECT_EQ(popup->iconImageView()->tintColor(), QColor(255, 149, 0));
    EXPECT_FALSE(popup->iconImageView()->image().isEmpty());
    EXPECT_EQ(popup->titleLabel()->text(), localized("common.error"));
    EXPECT_EQ(popup->messageLabel()->text(), "<b>disk</b> full");
    // With plain text the tags in the message stay visible as typed instead of turning "disk"
    // bold.
    EXPECT_EQ(popup->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(popup->closeButton()->buttonTemplate(), QvButton::Template::green);
    EXPECT_EQ(popup->closeButton()->text(), localized("common.ok"));
    EXPECT_TRUE(popup->actionButton()->isHidden());

    tap(popup->view(), QPoint(2, 2)); // not dismissible
    // Gives a wrongly started dismissal time to finish; checking at once would pass even if the
    // tap had closed the popup.
    runMainQueueFor(std::chrono::milliseconds(20));
    ASSERT_EQ(root.presentedController(), popup);

    tap(popup->closeButton(), popup->closeButton()->rect().center());
    EXPECT_FALSE(closed) << "the completion waits for the dismissal";
    // By the time the completion has run, the root has already let go of the popup, so a
    // completion may present something new.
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
    // Only gray changes the close button to gray; red and green both leave it green, and the
    // action button is green in all three cases.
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
        // An absent title is treated differently from an absent message: its label stays visible
        // with empty text, while the message label is hidden.
        EXPECT_FALSE(popup.titleLabel()->isHidden());
        EXPECT_TRUE(popup.titleLabel()->text().isEmpty());
        auto* stack = popup.buttonStackView()->layout();
        // The order is read from the layout. Not inverted, close is item 0; inverted, the action
        // takes that place.
        EXPECT_EQ(stack->itemAt(0)->widget(), inverted ? popup.actionButton() : popup.closeButton());
    }
    QvPopupViewModel buttonless = question(QvPopupTemplate::gray, false, false);
    // An empty optional is what removes a button, so with both reset the popup shows none.
    buttonless.close.reset();
    buttonless.action.reset();
    QvPopupViewController popup(std::move(buttonless));
    popup.view();
    EXPECT_TRUE(popup.closeButton()->isHidden());
    EXPECT_TRUE(popup.actionButton()->isHidden());
}

// At the narrowest window the review popup's title wraps and its action is the widest title: the card grows with
// its text and each button's title fits its capsule.
TEST_F(PopupTest, AtTheNarrowestWindowTheCardHoldsItsWrappedTextAndEachButtonItsTitle)
{
    // Resized before presenting, so the popup is laid out for this width from the start.
    window.resize(360, 640);
    QvPopupViewModel review = question(QvPopupTemplate::gray, false, false);
    review.title = QStringLiteral("askForReview.title");
    review.message = QStringLiteral("askForReview.subtitle");
    review.close = QStringLiteral("common.later");
    review.action = QStringLiteral("askForReview.button");
    QvPopupViewController* popup = present(std::move(review));
    ASSERT_NE(popup, nullptr);
    QWidget* card = popup->view()->findChild<QvDesignableView*>(QStringLiteral("contentView"));
    ASSERT_NE(card, nullptr);
    for (QLabel* label : {popup->titleLabel(), popup->messageLabel()}) {
        // heightForWidth gives the height the wrapped text needs at the label's present width. A
        // label lower than that would cut off its last line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
    for (QvButton* button : {popup->closeButton(), popup->actionButton()}) {
        // The button's position is relative to its own parent, so its corner is mapped to the card
        // before the two rectangles are compared.
        const QRect inCard(button->mapTo(card, QPoint()), button->size());
        EXPECT_TRUE(card->rect().contains(inCard)) << button->text().toStdString();
        EXPECT_EQ(button->height(), 56);
        // Measured with the button's own font, because a title wider than the button would be
        // clipped or run over its edge.
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width())
            << button->text().toStdString();
    }
}

// The card keeps its width up to its maximum and sits in the middle of the window, however wide.
TEST_F(PopupTest, TheCardIsCentredInTheWindowAtEveryWidth)
{
    QvPopupViewController* popup = present(QvPopupViewModel::error(QStringLiteral("common.error.cannotDecode")));
    ASSERT_NE(popup, nullptr);
    // The first three windows leave room for the full 340. At 340 the card shrinks to 320, which
    // leaves 10 on each side.
    const struct {
        int windowWidth;
        int cardWidth;
    } widths[] = {{360, 340}, {390, 340}, {600, 340}, {340, 320}};
    for (const auto& [windowWidth, cardWidth] : widths) {
        window.resize(windowWidth, 844);
        // Lets the layout follow the new size before the card is measured; one popup is reused for
        // all the widths.
        QApplication::processEvents();
        const QRect card(popup->contentView()->mapTo(&window, QPoint()), popup->contentView()->size());
        EXPECT_EQ(card.width(), cardWidth) << windowWidth;
        // QRect::right() is the last column inside, hence the extra 1. In the 360 window a centred
        // card has left 10 and right 349, so the right gap is 360 - 349 - 1 = 10. One pixel of
        // difference is allowed for an odd remainder.
        EXPECT_LE(std::abs(card.left() - (windowWidth - card.right() - 1)), 1)
            << windowWidth << ": " << card.left() << " px on the left, " << windowWidth - card.right() - 1
            << " on the right";
        EXPECT_TRUE(card.contains(QRect(popup->closeButton()->mapTo(&window, QPoint()), popup->closeButton()->size())))
            << windowWidth;
    }
}

TEST_F(PopupTest, DismissibleClosesOnATapBesideTheCardOnlyAndRunsNoCompletion)
{
    int completions = 0;
    QvPopupViewModel viewModel = question(QvPopupTemplate::gray, false, true);
    // Both completions raise the same counter, so either of them running would show at the end.
    viewModel.closeCompletion = [&] { ++completions; };
    viewModel.actionCompletion = [&] { ++completions; };
    auto* popup = present(std::move(viewModel));
    ASSERT_NE(popup, nullptr);
    QWidget* card = popup->contentView();

    // A point 4 below the middle of the card's top edge, which is on the card itself.
    tap(card, QPoint(card->width() / 2, 4));
    runMainQueueFor(std::chrono::milliseconds(20));
    ASSERT_EQ(root.presentedController(), popup);

    // Halfway between the view's top-left corner and the card's, so it stays beside the card
    // whatever the card's size.
    tap(popup->view(), QPoint(card->x() / 2, card->y() / 2));
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() == nullptr; }));
    // Completions come after the dismissal, so a stray one needs this time to be counted.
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
    // Waits for the first completion, then a little longer for a second one. Comparing the whole
    // list catches a wrong completion as well as a repeated one.
    ASSERT_TRUE(runMainQueueUntil([&] { return !ran.empty(); }));
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(ran, std::vector<QString>{"action"});
}

// A tap outside the card is a left press and release outside it; nothing else dismisses the popup.
struct OutsideTapCase {
    const char* name;
    Qt::MouseButton button;
    bool pressOnCard;
    bool releaseOnCard;
    bool dismisses;
};

// Joins the popup fixture with a parameter, so each case gets its own window and popup.
class PopupOutsideTapTest : public PopupTest, public testing::WithParamInterface<OutsideTapCase> {};

TEST_P(PopupOutsideTapTest, OnlyALeftPressAndReleaseBesideTheCardDismiss)
{
    const OutsideTapCase& given = GetParam();
    auto* popup = present(question(QvPopupTemplate::gray, false, true));
    ASSERT_NE(popup, nullptr);
    const QRect card = popup->contentView()->geometry();
    const QPoint outside(card.x() / 2, card.y() / 2);
    // Both events go to the popup's view even when the point lies on the card, so the outcome
    // depends on the position and not on which widget received the event.
    QTest::mousePress(popup->view(), given.button, {}, given.pressOnCard ? card.center() : outside);
    QTest::mouseRelease(popup->view(), given.button, {}, given.releaseOnCard ? card.center() : outside);
    // Four of the five cases expect no change, and there is no condition to wait for when nothing
    // should happen.
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(root.presentedController() == nullptr, given.dismisses);
}

INSTANTIATE_TEST_SUITE_P(Taps, PopupOutsideTapTest,
                         testing::Values(OutsideTapCase{"LeftBeside", Qt::LeftButton, false, false, true},
                                         OutsideTapCase{"PressBesideReleaseOnCard", Qt::LeftButton, false, true, false},
                                         OutsideTapCase{"PressOnCardReleaseBeside", Qt::LeftButton, true, false, false},
                                         OutsideTapCase{"RightBeside", Qt::RightButton, false, false, false},
                                         OutsideTapCase{"MiddleBeside", Qt::MiddleButton, false, false, false}),
                         [](const testing::TestParamInfo<OutsideTapCase>& tapCase) {
                             // GoogleTest appends this to the test's name, so it has to be unique
                             // within the suite.
                             return caseName(tapCase.param.name);
                         });

// Escape takes the popup's way out, Enter its only button; two equal buttons leave Enter to the focused one.
struct PopupKeyCase {
    const char* name;
    bool errorPopup;
    bool dismissible;
    Qt::Key key;
    // The completions run, then "presented" when the popup still shows.
    std::vector<QString> outcome;
};

class PopupKeyTest : public PopupTest, public testing::WithParamInterface<PopupKeyCase> {};

TEST_P(PopupKeyTest, EscapeAndEnterRunWhatTheSurfaceOffers)
{
    const PopupKeyCase& given = GetParam();
    // Keys go to the focused widget of the active window, so the window has to be active before
    // the popup is presented.
    ASSERT_TRUE(showActive(window));
    std::vector<QString> outcome;
    // An error popup ignores the dismissible field of the case. The completions set below replace
    // those of either kind of model.
    QvPopupViewModel viewModel = given.errorPopup ? QvPopupViewModel::error(QStringLiteral("x"))
                                                  : question(QvPopupTemplate::gray, false, given.dismissible);
    viewModel.closeCompletion = [&] { outcome.push_back("close"); };
    viewModel.actionCompletion = [&] { outcome.push_back("action"); };
    auto* popup = present(std::move(viewModel));
    ASSERT_NE(popup, nullptr);

    pressKey(window, given.key);
    runMainQueueFor(std::chrono::milliseconds(50));
    // A slow run may still be fading the popup out: its completions come at the fade's end.
    std::vector<QString> completions = given.outcome;
    // "presented" is not a completion and is added only after the wait, so it must not be part of
    // what the wait compares.
    std::erase(completions, QStringLiteral("presented"));
    // The result is not checked, as a timeout shows up in the comparison below. Where no
    // completion is expected this holds from the start, and the 50 ms above are what let the popup
    // go.
    runMainQueueUntil([&] { return outcome == completions; });
    if (root.presentedController() != nullptr) {
        outcome.push_back("presented");
    }
    EXPECT_EQ(outcome, given.outcome);
}

// Escape on the plain question runs close, but on the dismissible one it closes the popup and runs
// nothing. Enter leaves both questions showing, tried once with the main Return key and once with
// the keypad's Enter.
INSTANTIATE_TEST_SUITE_P(Keys, PopupKeyTest,
                         testing::Values(PopupKeyCase{"ErrorEscape", true, false, Qt::Key_Escape, {"close"}},
                                         PopupKeyCase{"ErrorEnter", true, false, Qt::Key_Return, {"close"}},
                                         PopupKeyCase{"QuestionEscape", false, false, Qt::Key_Escape, {"close"}},
                                         PopupKeyCase{"QuestionEnter", false, false, Qt::Key_Return, {"presented"}},
                                         PopupKeyCase{"DismissibleEscape", false, true, Qt::Key_Escape, {}},
                                         PopupKeyCase{"DismissibleEnter", false, true, Qt::Key_Enter, {"presented"}}),
                         [](const testing::TestParamInfo<PopupKeyCase>& keyCase) {
                             return caseName(keyCase.param.name);
                         });

TEST_F(PopupTest, ThePopupHoldsTheKeyboardWhileItShowsAndGivesItBack)
{
    ASSERT_TRUE(showActive(window));
    int creates = 0;
    std::unique_ptr<QPushButton> create = createButton(creates);
    // With the focus on "Create", Space clicks it and its handler asks for the popup. This also
    // gives the popup a previous focus to return to.
    create->setFocus();
    pressKey(window, Qt::Key_Space);
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() != nullptr; }));
    auto* popup = qobject_cast<QvPopupViewController*>(root.presentedController());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->closeButton()->hasFocus());

    // Tab stays on the popup's only button.
    ASSERT_TRUE(waitUntilInputIsTaken(window));
    pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(popup->closeButton()->hasFocus());

    // Space presses the popup's "OK", never "Create" beneath it; the focus goes back to "Create".
    pressKey(window, Qt::Key_Space);
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() == nullptr; }));
    // Still one: the second Space closed the popup without clicking "Create" again.
    EXPECT_EQ(creates, 1);
    EXPECT_TRUE(create->hasFocus());
}

TEST_F(PopupTest, ADoubleClickOnAButtonThatAnswersWithAPopupShowsOnePopup)
{
    ASSERT_TRUE(showActive(window));
    int creates = 0;
    std::unique_ptr<QPushButton> create = createButton(creates);
    ASSERT_TRUE(waitUntilInputIsTaken(window));
    // Through the window, as a person's double click comes: press, release, press, release.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, create->mapTo(&window, create->rect().center()));
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() != nullptr; }));
    // A second popup would arrive on a later turn, so the test waits beyond the first one's
    // appearance.
    runMainQueueFor(std::chrono::milliseconds(100));

    // The button saw only one click of the two, so the second never asked for another popup.
    EXPECT_EQ(creates, 1);
    // A second popup could also be stacked on the first, which the root's own presentedController
    // would not show.
    EXPECT_EQ(root.presentedController()->presentedController(), nullptr);
}

TEST_F(PopupTest, TabGoesRoundThePopupsOwnButtons)
{
    ASSERT_TRUE(showActive(window));
    // A focusable button in the same window. If Tab could leave the popup, this button would turn
    // up among the visited widgets.
    auto* beneath = new QPushButton(QStringLiteral("beneath"), root.view());
    beneath->show();
    auto* popup = present(question(QvPopupTemplate::gray, false, false));
    ASSERT_NE(popup, nullptr);
    std::vector<QWidget*> visited;
    for (int step = 0; step < 4; ++step) {
        // The focus is noted before each Tab, so the first entry is where it starts. The four
        // entries are close, action, close, action, and the fourth Tab brings it back to close,
        // from where Shift+Tab goes to action.
        visited.push_back(QApplication::focusWidget());
        pressKey(window, Qt::Key_Tab);
    }
    const std::vector<QWidget*> expected{popup->closeButton(), popup->actionButton(), popup->closeButton(),
                                         popup->actionButton()};
    EXPECT_EQ(visited, expected);
    pressKey(window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), popup->actionButton());
    delete beneath;
}

TEST_F(PopupTest, PopupRequestedFromABackgroundThreadAppearsOnTheMainThread)
{
    QThread* worker = QThread::create([&] { UIViewController::presentPopup(root, QvPopupViewModel::error("x")); });
    worker->start();
    // This blocks the main thread until the worker ends, so presentPopup must return without
    // waiting for the main thread, or the two would deadlock.
    worker->wait();
    delete worker;
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() != nullptr; }));
    // Qt allows widgets only on the main thread, so the controller has to belong to it although
    // the request came from the worker.
    EXPECT_EQ(root.presentedController()->thread(), QThread::currentThread());
    EXPECT_TRUE(root.presentedController()->view()->isVisible());
}

} // namespace
} // namespace PopupTests
