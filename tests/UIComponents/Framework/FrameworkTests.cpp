/*
 * Exercises the view controller framework: navigation, tabs, presentation, sheets and the order of
 * life-cycle calls. Journaled controllers append each call to one shared list, which the tests
 * clear after setup and compare with the exact sequence expected. Input tests put a root
 * controller into an active window, wait until it takes input and then click or press keys as a
 * person would. Presentation is partly asynchronous: steps that end with a fade or a completion
 * are waited for on the main queue, and the others are checked at once. Windows give back their
 * central widget before they go, since a main window would otherwise delete a view that a
 * controller provides.
 */
#include "Support/CaseName.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/ActionSheet/ActionSheetView.h"
#include "UIComponents/Framework/AlertController.h"
#include "UIComponents/Framework/AlertView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace FrameworkTests {
namespace {

// Records its life-cycle calls into a shared journal; `Base` is the controller kind that records.
template <class Base> class Journaled final : public Base {
public:
    // The arguments after the journal go on to the base class, so one template serves plain
    // screens, a navigation stack with its root, and tab controllers.
    template <class... Arguments>
    Journaled(QString name, std::vector<QString>& journal, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...)
        , m_name(std::move(name))
        , m_journal(journal)
    {
    }
    void viewDidLoad() override
    {
        // The base class loads first, so the entry is written only once its own work is done.
        Base::viewDidLoad();
        m_journal.push_back(m_name + " didLoad");
    }
    // These four hooks only write to the journal and do not call the base class, so any version a
    // container has of its own does not run in a journaled one.
    void viewWillAppear() override { m_journal.push_back(m_name + " willAppear"); }
    void viewDidAppear() override { m_journal.push_back(m_name + " didAppear"); }
    void viewWillDisappear() override { m_journal.push_back(m_name + " willDisappear"); }
    void viewDidDisappear() override { m_journal.push_back(m_name + " didDisappear"); }

private:
    QString m_name;
    // Held by reference: the journal must outlive each controller that may still report to it.
    std::vector<QString>& m_journal;
};
using JournalController = Journaled<ViewController>;

class TapRecordingTabs final : public TabBarController {
public:
    std::vector<int> tappedTags;

protected:
    // Records the tag of the reported item, not the selected index, so a repeated tap leaves an
    // entry although the selection does not change.
    void didSelect(const TabBarItem& item) override { tappedTags.push_back(item.tag); }
};

TEST(NavigationControllerTest, PushAndPopTellBothScreensInOrder)
{
    std::vector<QString> journal;
    NavigationController navigation(std::make_unique<JournalController>("root", journal));
    // No window is involved here, so the test runs the appearance steps by hand and the stack
    // passes them on to its root.
    navigation.runAppearanceStep(ViewController::AppearanceStep::willAppear);
    navigation.runAppearanceStep(ViewController::AppearanceStep::didAppear);
    EXPECT_EQ(journal, (std::vector<QString>{"root didLoad", "root willAppear", "root didAppear"}));
    journal.clear();

    // The push and pops below are checked without running the main queue, so their steps have to
    // be complete when the calls return.
    navigation.pushViewController(std::make_unique<JournalController>("detail", journal));
    EXPECT_EQ(navigation.viewControllers().size(), 2u);
    EXPECT_EQ(navigation.topViewController()->navigationController(), &navigation);
    navigation.popViewController();
    navigation.popViewController(); // the root stays

    // Five entries belong to the push, with the leaving screen first in each phase, and four to
    // the first pop. The second pop must add nothing.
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
    // The second click hits the tab that is already selected and still has to be reported, giving
    // the tags 1, 1 and 0.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());

    EXPECT_EQ(tabs.tappedTags, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(tabs.selectedIndex(), 0);
    // Ends the main window's ownership of the view before the tab controller and the window are
    // destroyed.
    window.takeCentralWidget();
}

// What a person may do over the bar that is no tap on a tab.
enum class NoTap { rightClick, middleClick, pressOnOneTabReleaseOnAnother, wheelDown, wheelUp, arrowKeys };

struct NoTapCase {
    const char* name;
    NoTap input;
};

class TabBarNoTapTest : public testing::TestWithParam<NoTapCase> {};

TEST_P(TabBarNoTapTest, OnlyALeftTapOnATabChangesTheTabAndItsHighlight)
{
    QMainWindow window;
    TapRecordingTabs tabs;
    std::vector<std::pair<std::unique_ptr<ViewController>, TabBarController::TabBarItem>> items;
    for (int tag = 0; tag < 3; ++tag) {
        items.emplace_back(std::make_unique<ViewController>(), TabBarController::TabBarItem{"", {}, tag});
    }
    tabs.setViewControllers(std::move(items));
    window.setCentralWidget(tabs.view());
    window.resize(390, 844);
    ASSERT_TRUE(showActive(window));
    QTabBar* bar = tabs.tabBar();
    // This tab is not the selected one, so input that wrongly selects it shows up as a changed
    // index.
    const QPoint middleTab = bar->tabRect(1).center();

    switch (GetParam().input) {
    case NoTap::rightClick:
        QTest::mouseClick(bar, Qt::RightButton, {}, middleTab);
        break;
    case NoTap::middleClick:
        QTest::mouseClick(bar, Qt::MiddleButton, {}, middleTab);
        break;
    case NoTap::pressOnOneTabReleaseOnAnother:
        // Press and release land on different tabs, and neither of the two may be selected.
        QTest::mousePress(bar, Qt::LeftButton, {}, middleTab);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        break;
    case NoTap::wheelDown:
    case NoTap::wheelUp: {
        // One notch of a usual mouse wheel is 120 in Qt's units, and a negative value turns it
        // down, towards the user.
        const int turn = GetParam().input == NoTap::wheelDown ? -120 : 120;
        QWheelEvent wheel(middleTab, bar->mapToGlobal(middleTab), QPoint(), QPoint(0, turn), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        break;
    }
    case NoTap::arrowKeys:
        // End comes last, so a bar that heeded the keys would stay on its last tab, whereas Right
        // followed by Left alone would return to the first.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End}) {
            QTest::keyClick(bar, key);
        }
        break;
    }

    // The report, the shown page and the bar's highlight are checked separately, because the
    // highlight could move without the page following.
    EXPECT_TRUE(tabs.tappedTags.empty());
    EXPECT_EQ(tabs.selectedIndex(), 0);
    EXPECT_EQ(bar->currentIndex(), 0) << "the highlight shows the page";
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    window.takeCentralWidget();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TabBarNoTapTest,
    testing::Values(NoTapCase{"RightClick", NoTap::rightClick}, NoTapCase{"MiddleClick", NoTap::middleClick},
                    NoTapCase{"PressOnOneTabReleaseOnAnother", NoTap::pressOnOneTabReleaseOnAnother},
                    NoTapCase{"WheelDown", NoTap::wheelDown}, NoTapCase{"WheelUp", NoTap::wheelUp},
                    NoTapCase{"ArrowKeys", NoTap::arrowKeys}),
    [](const testing::TestParamInfo<NoTapCase>& testInfo) { return caseName(testInfo.param.name); });

// A screen with one button: it runs `tapped` and counts the taps.
class ButtonScreen final : public ViewController {
public:
    ButtonScreen(QString name, QRect place, std::function<void()> tapped)
        : m_name(std::move(name))
        , m_place(place)
        , m_tapped(std::move(tapped))
    {
    }
    int taps = 0;
    // Null until loadView has run, that is, until the view is first needed.
    QPushButton* button = nullptr;

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        button = new QPushButton(m_name, view);
        button->setObjectName(m_name);
        button->setGeometry(m_place);
        QObject::connect(button, &QPushButton::clicked, [this] {
            // The tap is counted before the callback runs, because the callback may dismiss this
            // very screen.
            ++taps;
            // An empty function is allowed for screens that only count; calling it would throw.
            if (m_tapped) {
                m_tapped();
            }
        });
        return view;
    }

private:
    QString m_name;
    QRect m_place;
    std::function<void()> m_tapped;
};

// The application's window at the phone's size with `root` as its content, active, taking input.
struct ActiveWindow {
    // Only a reference to the root is used, so the root has to be declared before this window and
    // outlive it.
    explicit ActiveWindow(ViewController& root)
    {
        window.setCentralWidget(root.view());
        window.resize(390, 844);
        EXPECT_TRUE(showActive(window));
    }
    ~ActiveWindow()
    {
        // Hands the root's view back before the window member is destroyed, which would delete it
        // otherwise. The speed factor is shared by all animations, so it is put back for the tests
        // that follow.
        window.takeCentralWidget();
        AnimationTiming::speedFactor = 1.0;
    }
    // A left click where a person would click, so it reaches whatever lies there.
    void click(QPoint at) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at); }

    QMainWindow window;
};

// Used for the opening button and for the closing button above it, so a second click at the same
// spot would hit the new screen.
constexpr QRect topRightCorner{290, 10, 90, 40};

TEST(PresentationInputTest, TheSecondClickOfADoubleClickMeetsNoScreenTheFirstOneOpened)
{
    // Declared ahead of the screens because the close button's callback is built before the
    // pointer is set; it reads the pointer only when it is clicked.
    ButtonScreen* history = nullptr;
    ButtonScreen home("history", topRightCorner, [&] {
        auto screen = std::make_unique<ButtonScreen>("closeButton", topRightCorner, [&] { history->dismiss(); });
        // The plain pointer is taken before ownership moves to the presenting screen on the next
        // line.
        history = screen.get();
        home.present(std::move(screen));
    });
    ActiveWindow window(home);

    window.click(topRightCorner.center());
    // Sent with no wait in between, while the new screen is still coming in. It must be swallowed:
    // no tap on the close button, and none on the screen below either.
    window.click(topRightCorner.center());
    runMainQueueFor(std::chrono::milliseconds(20));
    ASSERT_EQ(home.presentedController(), history);
    EXPECT_EQ(history->taps, 0);

    // Once it has come in, its close button takes a click.
    ASSERT_TRUE(waitUntilInputIsTaken(window.window));
    window.click(topRightCorner.center());
    ASSERT_TRUE(runMainQueueUntil([&] { return home.presentedController() == nullptr; }));
    // Still one: neither the second click nor the closing one reached the opening button.
    EXPECT_EQ(home.taps, 1);
}

TEST(PresentationInputTest, AFadingScreenLetsNoClickThroughToTheScreenUnderIt)
{
    ButtonScreen home("create", topRightCorner, {});
    ActiveWindow window(home);
    auto popup = std::make_unique<ButtonScreen>("ok", QRect(100, 400, 190, 40), std::function<void()>());
    // A cross-dissolve takes time to fade out, which opens the moment this test is about.
    popup->setModalTransitionStyle(ViewController::TransitionStyle::crossDissolve);
    home.present(std::move(popup), ViewController::PresentationStyle::overFullScreen);
    ASSERT_TRUE(waitUntilInputIsTaken(window.window));

    home.dismiss();
    // The dismissal has started but the fade is not over. The click lies on the lower screen's
    // button, well away from the popup's own, and still must not count.
    window.click(topRightCorner.center());
    EXPECT_EQ(home.taps, 0);
    ASSERT_TRUE(waitUntilInputIsTaken(window.window));
    window.click(topRightCorner.center());
    EXPECT_EQ(home.taps, 1);
}

// Builds a chain of three: home presents a screen, which presents a popup. A second dismissal of
// the popup must not travel up the chain and close the screen in the middle.
TEST(PresentationInputTest, ADismissedScreenActivatedAgainDoesNotCloseTheScreenThatPresentedIt)
{
    ViewController home;
    ActiveWindow window(home);
    home.present(std::make_unique<ViewController>());
    ViewController* sharing = home.presentedController();
    auto popup = std::make_unique<ViewController>();
    popup->setModalTransitionStyle(ViewController::TransitionStyle::crossDissolve);
    // Kept as a plain pointer because the next line gives the popup away; it is still used while
    // the popup fades out.
    ViewController* shown = popup.get();
    sharing->present(std::move(popup), ViewController::PresentationStyle::overFullScreen);

    shown->dismiss();
    // Its button again, as a key might press it while it fades out.
    shown->dismiss();
    // Long enough for the fade to end, so a wrongly closed middle screen would be gone by now too.
    runMainQueueFor(std::chrono::milliseconds(400));
    EXPECT_EQ(home.presentedController(), sharing);
    EXPECT_EQ(sharing->presentedController(), nullptr);
}

// A sheet holds the keyboard: Escape chooses its cancel action, Enter the entry the focus is on (the first
// one when it opens), as Space does, and nothing under it hears a key; the focus goes back when it closes.
struct SheetKeyCase {
    const char* name;
    std::vector<ActionSheetView::Role> roles;
    Qt::Key key;
    // The chosen action's index; -1 when the sheet stays.
    int chosen;
    // Tab presses before the key.
    int tabs = 0;
};

class ActionSheetKeyTest : public testing::TestWithParam<SheetKeyCase> {};

TEST_P(ActionSheetKeyTest, KeysReachTheSheetAndNothingUnderIt)
{
    const SheetKeyCase& given = GetParam();
    ViewController home;
    ActiveWindow window(home);
    auto* field = new QLineEdit(home.view());
    // A child added to a view that is already visible stays hidden until it is shown, and a hidden
    // field cannot take the focus.
    field->show();
    field->setFocus();
    std::vector<ActionSheetView::Action> actions;
    for (const ActionSheetView::Role role : given.roles) {
        // The titles can all be the same, because the sheet reports its choice by index.
        actions.push_back({QStringLiteral("action"), role});
    }
    // Starts at the value that stands for no choice, so cases where the sheet stays open compare
    // equal without special treatment.
    int chosen = -1;
    // The sheet may delete itself when it closes. The guarded pointer is then null and the delete
    // at the end does nothing; a sheet still open is really deleted there, before the variable its
    // callback writes to goes away.
    QPointer<ActionSheetView> sheet =
        ActionSheetView::showOver(window.window, std::nullopt, std::nullopt, std::move(actions), Qt::black,
                                  [&](std::size_t index) { chosen = static_cast<int>(index); });
    ASSERT_TRUE(waitUntilInputIsTaken(window.window));
    EXPECT_FALSE(field->hasFocus());

    // A letter comes first: it must not reach the field, and it must not upset the key that
    // follows.
    pressKey(window.window, Qt::Key_A);
    for (int tab = 0; tab < given.tabs; ++tab) {
        pressKey(window.window, Qt::Key_Tab);
    }
    pressKey(window.window, given.key);
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(chosen, given.chosen);
    EXPECT_TRUE(field->text().isEmpty());
    if (given.chosen >= 0) {
        EXPECT_TRUE(field->hasFocus());
    }
    delete sheet.data();
    delete field;
}

using Role = ActionSheetView::Role;
// The focus starts on entry 0. With no Tab, Return chooses 0; one Tab and Enter choose 1; two Tabs
// and Space choose 2, which is the cancel entry. Escape picks the cancel action wherever it
// stands, and without one it chooses nothing, so -1 remains.
INSTANTIATE_TEST_SUITE_P(
    Keys, ActionSheetKeyTest,
    testing::Values(
        SheetKeyCase{"EscapeCancels", {Role::normal, Role::cancel}, Qt::Key_Escape, 1},
        SheetKeyCase{"EscapeWithoutCancel", {Role::normal, Role::destructive}, Qt::Key_Escape, -1},
        SheetKeyCase{"EnterOnTheFirstEntry", {Role::normal, Role::cancel}, Qt::Key_Return, 0},
        SheetKeyCase{"EnterOnTheOnlyAction", {Role::normal}, Qt::Key_Return, 0},
        SheetKeyCase{"EnterOnTheEntryTabReached", {Role::normal, Role::destructive, Role::cancel}, Qt::Key_Enter, 1, 1},
        SheetKeyCase{
            "SpaceOnTheEntryTabReached", {Role::normal, Role::destructive, Role::cancel}, Qt::Key_Space, 2, 2}),
    [](const testing::TestParamInfo<SheetKeyCase>& testInfo) { return caseName(testInfo.param.name); });

// A screen with a search field, as the celebrity browser is.
class FieldScreen final : public ViewController {
public:
    QLineEdit* field = nullptr;

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        field = new QLineEdit(view);
        field->setGeometry(20, 20, 300, 44);
        return view;
    }
};

TEST(PresentationKeyTest, AKeyAfterATapResignedTheFieldTakesTheFocusBackWithoutReplacingItsText)
{
    ViewController home;
    ActiveWindow window(home);
    auto screen = std::make_unique<FieldScreen>();
    // The reference stays valid after the move below, since only the owning pointer changes hands
    // and not the screen itself.
    FieldScreen& browser = *screen;
    home.present(std::move(screen));
    ASSERT_TRUE(waitUntilInputIsTaken(window.window));
    // The field was never focused by the test: the presented screen has to give it the focus on
    // arrival.
    ASSERT_TRUE(browser.field->hasFocus());
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_R, Qt::Key_I}) {
        pressKey(window.window, key);
    }
    ASSERT_EQ(browser.field->text(), "ari");

    // GIVEN the field resigned, as a tap on the screen's background does, WHEN a letter is typed, THEN the
    // query goes on with it: the keys stay the top screen's, and what was typed before is not lost
    browser.field->clearFocus();
    // No widget in the screen holds the focus when this key arrives. A line edit focused as if by
    // Tab selects its whole text, and the letter would then leave just "n"; "arin" shows that the
    // focus came back without a selection and with the cursor at the end.
    pressKey(window.window, Qt::Key_N);
    EXPECT_TRUE(browser.field->hasFocus());
    EXPECT_EQ(browser.field->text(), "arin");
}

TEST(AlertControllerKeyTest, EscapeRunsTheCancelActionAndEnterTheOnlyOne)
{
    // The first round has a cancel action and presses Escape. The second has just "Save" and
    // presses Return. Home, window and list are built anew each time, so neither round sees the
    // other's alert.
    for (const bool withCancel : {true, false}) {
        ViewController home;
        ActiveWindow window(home);
        std::vector<QString> ran;
        auto alert = std::make_unique<AlertController>(QStringLiteral("title"), std::nullopt,
                                                       AlertController::Style::actionSheet);
        alert->addAction(
            {QStringLiteral("Save"), AlertController::ActionStyle::defaultStyle, [&] { ran.push_back("save"); }});
        if (withCancel) {
            alert->addAction(
                {QStringLiteral("Cancel"), AlertController::ActionStyle::cancel, [&] { ran.push_back("cancel"); }});
        }
        AlertController::show(home, std::move(alert));
        ASSERT_TRUE(waitUntilInputIsTaken(window.window));
        pressKey(window.window, withCancel ? Qt::Key_Escape : Qt::Key_Return);
        // The action may run on a later turn of the queue, so it is waited for and not expected
        // right after the key.
        ASSERT_TRUE(runMainQueueUntil([&] { return !ran.empty(); })) << withCancel;
        EXPECT_EQ(ran, std::vector<QString>{withCancel ? "cancel" : "save"});
        // When the action has run, the alert is already gone, so an action is free to present
        // something else.
        EXPECT_EQ(home.presentedController(), nullptr);
    }
}

TEST(AlertControllerKeyTest, EnterOnASheetRunsTheEntryTheFocusIsOn)
{
    ViewController home;
    ActiveWindow window(home);
    std::vector<QString> ran;
    auto sheet = std::make_unique<AlertController>(std::nullopt, std::nullopt, AlertController::Style::actionSheet);
    // Each handler copies its title, because the loop variable is gone by the time an entry is
    // chosen.
    for (const QString& title : {QStringLiteral("Save"), QStringLiteral("Delete"), QStringLiteral("Cancel")}) {
        sheet->addAction(
            {title,
             title == "Cancel" ? AlertController::ActionStyle::cancel : AlertController::ActionStyle::defaultStyle,
             [&ran, title] { ran.push_back(title); }});
    }
    AlertController::show(home, std::move(sheet));
    ASSERT_TRUE(waitUntilInputIsTaken(window.window));
    // One Tab moves the focus from "Save", where it starts, to "Delete", so Return must run the
    // second entry and not the first.
    pressKey(window.window, Qt::Key_Tab);
    pressKey(window.window, Qt::Key_Return);
    ASSERT_TRUE(runMainQueueUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, std::vector<QString>{"Delete"});
}

TEST(AlertControllerKeyTest, AnAlertsOnlyButtonIsItsWayOutAsTheSystemAlertsIs)
{
    ViewController home;
    ActiveWindow window(home);
    std::vector<QString> ran;
    auto alert =
        std::make_unique<AlertController>(QStringLiteral("Licence"), std::nullopt, AlertController::Style::alert);
    alert->addAction({QStringLiteral("OK"), AlertController::ActionStyle::defaultStyle, [&] { ran.push_back("ok"); }});
    AlertController::show(home, std::move(alert));
    ASSERT_TRUE(waitUntilInputIsTaken(window.window));
    // A failed cast gives null, so this checks that the controller's view really is an AlertView.
    EXPECT_NE(qobject_cast<AlertView*>(home.presentedController()->view()), nullptr)
        << "drawn as the desktop presenter draws its alerts";

    // The only button has the default style and not the cancel style, yet Escape has to run it.
    pressKey(window.window, Qt::Key_Escape);
    ASSERT_TRUE(runMainQueueUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, std::vector<QString>{"ok"});
    EXPECT_TRUE(runMainQueueUntil([&] { return home.presentedController() == nullptr; }));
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

    // The completion only sets a flag, which lets the test tell the immediate part of a
    // presentation from the part that comes later.
    root.present(std::make_unique<JournalController>("modal", journal), ViewController::PresentationStyle::fullScreen,
                 [&] { presented = true; });
    ASSERT_NE(root.presentedController(), nullptr);
    EXPECT_FALSE(presented) << "the completion runs on a later turn";
    ASSERT_TRUE(runMainQueueUntil([&] { return presented; }));
    // The presented view has to fill the root's own rectangle exactly.
    EXPECT_EQ(root.presentedController()->view()->geometry(), root.view()->rect());

    bool dismissed = false;
    // Called on the presented screen itself, which therefore has to find its way back to the
    // presenter and clear the link there.
    root.presentedController()->dismiss([&] { dismissed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return dismissed; }));
    EXPECT_EQ(root.presentedController(), nullptr);
    EXPECT_EQ(journal.back(), "modal didDisappear");
    window.takeCentralWidget();
}

using Style = ViewController::PresentationStyle;
using Step = ViewController::AppearanceStep;

// How deeply the presenting screen is nested: on its own, in a navigation stack, or in a stack
// that is itself a tab.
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
        // Ownership of the screen moves into the containers below, so a plain pointer is kept for
        // the tests to present from.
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
        // The window is no controller and sends no steps, so the test runs both by hand around
        // placing the view, as for a screen coming up.
        outermost->runAppearanceStep(Step::willAppear);
        window.setCentralWidget(outermost->view());
        outermost->runAppearanceStep(Step::didAppear);
        window.resize(390, 844);
        window.show();
        // Drops the entries of the setup, so the tests compare only what their own action adds.
        journal.clear();
    }
    ~PresentingWindow() { window.takeCentralWidget(); }

    // Declared first and so destroyed last: the controllers hold references to it until they are
    // gone.
    std::vector<QString> journal;
    QMainWindow window;
    std::unique_ptr<ViewController> outermost;
    ViewController* home = nullptr;
};

// The controllers a full-screen presentation from "home" covers, outermost first.
std::vector<QString> coveredControllers(Presenter presenter)
{
    // Full-screen presentation takes the containers away together with the screen, so a screen
    // inside tabs also lists "tabs" and "stack".
    switch (presenter) {
    case Presenter::plain:
        return {"home"};
    case Presenter::insideNavigation:
        return {"stack", "home"};
    case Presenter::insideTabBar:
        return {"tabs", "stack", "home"};
    }
    // Not reached for the three enumerators, each of which returns above.
    return {};
}

// The steps of one transition: the leaving screens' will-step, the arriving ones', then the did-steps in the
// same order.
std::vector<QString> transition(const std::vector<QString>& leaving, const std::vector<QString>& arriving)
{
    // For "modal" leaving and "stack", "home" arriving this gives modal willDisappear, stack
    // willAppear, home willAppear, modal didDisappear, stack didAppear, home didAppear. An empty
    // list simply adds no steps.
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
    // Over-full-screen and sheet presentations leave the presenter visible, so nothing counts as
    // covered and only the modal's own steps are expected.
    const std::vector<QString> covered =
        row.style == Style::fullScreen ? coveredControllers(row.presenter) : std::vector<QString>{};

    window.home->present(std::make_unique<JournalController>("modal", window.journal), row.style);
    std::vector<QString> expected = {"modal didLoad"};
    // Compared right after present returns: without a fade both phases are complete by then, and
    // only the completion callback comes later.
    std::ranges::copy(transition(covered, {"modal"}), std::back_inserter(expected));
    EXPECT_EQ(window.journal, expected);

    window.journal.clear();
    bool dismissed = false;
    window.home->presentedController()->dismiss([&] { dismissed = true; });
    // The dismissal is waited for before its steps are compared, so the whole sequence is in the
    // journal.
    ASSERT_TRUE(runMainQueueUntil([&] { return dismissed; }));
    EXPECT_EQ(window.journal, transition({"modal"}, covered));
}

// Three presenters times three styles. Only the three full-screen rows expect the presenter's side
// to disappear and return.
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
    // Only the will-steps may be there while the fade runs; a did-step this early would mean that
    // the end of the animation was not awaited.
    EXPECT_EQ(window.journal,
              (std::vector<QString>{"modal didLoad", "stack willDisappear", "home willDisappear", "modal willAppear"}));
    // One load, three will-steps and three did-steps make seven entries.
    ASSERT_TRUE(runMainQueueUntil([&] { return window.journal.size() == 7; }));
    EXPECT_EQ(window.journal.back(), "modal didAppear");

    window.journal.clear();
    // Dismissed through the presenter this time, not through the modal screen itself; the steps
    // are the same either way.
    window.home->dismiss();
    EXPECT_EQ(window.journal, (std::vector<QString>{"modal willDisappear", "stack willAppear", "home willAppear"}));
    // Nothing is loaded on the way back, so three will-steps and three did-steps make six.
    ASSERT_TRUE(runMainQueueUntil([&] { return window.journal.size() == 6; }));
    EXPECT_EQ(window.journal, transition({"modal"}, {"stack", "home"}));
}

TEST(AppearanceTransitionTest, SwitchingTabsTakesTheWholeTabAwayAndTheOtherComesIn)
{
    PresentingWindow window(Presenter::insideTabBar);
    // The cast holds because this placement makes the outermost controller a journaled tab
    // controller.
    auto& tabs = static_cast<TabBarController&>(*window.outermost);

    tabs.setSelectedIndex(1);

    // The tab controller itself stays on screen and so must not appear in the journal. No load of
    // "other" is expected either: its view has to be loaded by the time the setup is finished.
    EXPECT_EQ(window.journal, transition({"stack", "home"}, {"other"}));
}

TEST(ViewControllerTest, ChildrenThatOutliveTheirParentNoLongerReachIt)
{
    std::vector<QString> journal;
    auto parent = std::make_unique<ViewController>();
    // Owned as a QObject child: deleted after the parent's own destructor has run.
    auto* child = new JournalController("child", journal, parent.get());
    // A guarded pointer, because the child is deleted along with its parent and the test needs to
    // see that.
    QPointer<ViewController> watched = child;
    parent->addChild(child);
    // This one has no QObject parent, so being added as a child controller does not get it deleted
    // with the parent.
    auto* kept = new ViewController;
    parent->addChild(kept);

    // The parent's own destructor runs first and then the QObject one, which deletes the first
    // child. While that child is being destroyed, it must not reach for a parent that is no longer
    // a controller.
    parent.reset();

    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(kept->parentController(), nullptr);
    // With its parent gone the link is already null, so removing it must be harmless; the test
    // then deletes the controller it still owns.
    kept->removeFromParent();
    delete kept;
}

} // namespace
} // namespace FrameworkTests
