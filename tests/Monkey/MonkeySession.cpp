/*
 * Drives the application from inside its own event loop and judges how it copes. The constructor
 * seeds the generator, starts the heartbeat and queues begin(), which waits for the window, checks
 * what the start left on disk, walks a directed case if one is set, and hands over to tick(). A
 * tick queues the next one before it gives its event, so ticks also run inside a loop that an
 * event opened; m_giving, m_recovering and the two remembered input widgets tell such a nested
 * tick whether it may act. Findings leave as lines through report(), and fail() ends the process
 * on the spot, so nothing after it runs.
 */
#include "MonkeySession.h"

#include "App/AppDelegate.h"
#include "App/RootViewController.h"
#include "App/TopScreen.h"
#include "BuildSpeed.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/FilesManager.h"
#include "Managers/RealmManager.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_set>

namespace Monkey {

namespace {

// Held while a line is written and flushed, so that lines reported from different threads cannot
// mix.
QMutex reportLock;

// The controls a person uses to get back: closing, cancelling, going back, acknowledging.
const QRegularExpression wayBack(QStringLiteral("close|cancel|back|^ok$|okButton|dismiss"),
                                 QRegularExpression::CaseInsensitiveOption);

// A press may close the window it lands on (a menu, a popup): the rest of the gesture then has nowhere to go.
void pressAndRelease(QWindow* window, Qt::MouseButton button, QPoint point)
{
    // The QPointer turns null when the press deletes the window; the raw pointer would dangle
    // unnoticed.
    const QPointer<QWindow> pressed = window;
    QTest::mousePress(window, button, {}, point);
    if (pressed) {
        QTest::mouseRelease(window, button, {}, point);
    }
}

// A point of a control that the window clips, moved to the window's nearest pixel: the pointer is always
// over the window.
QPoint inWindow(const QWindow& window, QPoint point)
{
    // In a window 390 wide, x = 400 becomes 389 and x = -5 becomes 0. The inner max keeps the
    // upper bound at 0 for an empty window, because std::clamp is undefined when its upper bound
    // lies below its lower one.
    return {std::clamp(point.x(), 0, std::max(0, window.width() - 1)),
            std::clamp(point.y(), 0, std::max(0, window.height() - 1))};
}

// Every controller from `controller` down: its children and what it presents, and theirs.
void collectControllers(ViewController* controller, std::vector<ViewController*>& into)
{
    // Ends the recursion, and lets callers pass a root or a presented controller that may be null.
    if (controller == nullptr) {
        return;
    }
    into.push_back(controller);
    for (ViewController* child : controller->children()) {
        collectControllers(child, into);
    }
    collectControllers(controller->presentedController(), into);
}

// doubleClick() takes the size of this file before its click and screenEventsSince() reads on from
// there, so both have to use the same path.
QString analyticsPath()
{
    return QDir(Home::path()).filePath(QStringLiteral("LocalBackend/analytics.jsonl"));
}

// The "_screen" events the local backend wrote from byte `from` of its analytics on.
QStringList screenEventsSince(qint64 from)
{
    QFile analytics(analyticsPath());
    // A file that is not there yet means no events, not a failure. Its size was taken as 0 before
    // the click, so a file the click creates is read from its first byte.
    if (!analytics.open(QIODevice::ReadOnly) || !analytics.seek(from)) {
        return {};
    }
    QStringList names;
    for (const QByteArray& line : analytics.readAll().split('\n')) {
        // The empty piece after the last newline, or a line that is not valid JSON, parses to an
        // empty object and so to an empty name, which the suffix test drops.
        const QString name = QJsonDocument::fromJson(line).object().value(QStringLiteral("name")).toString();
        if (name.endsWith(QLatin1String("_screen"))) {
            names << name;
        }
    }
    return names;
}

// Names a widget for a report line, such as QPushButton "okButton" "OK". The widget must not be
// null; the last part stays empty for anything but a button.
QString describe(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text().left(24);
    }
    // One arg() call with all three strings fills the places in a single pass, so a "%1" inside a
    // button's text is not taken for a place to fill.
    return QStringLiteral("%1 \"%2\" \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

} // namespace

// The runner reads one message a line, so newlines inside the text become spaces. The flush
// matters because fail() leaves through _Exit, which need not write out buffered output.
void report(const QString& line)
{
    const QMutexLocker locker(&reportLock);
    std::fprintf(stdout, "%s\n", qPrintable(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
}

Session::Session(AppDelegate& delegate, SegmentOptions options)
    : m_delegate(delegate)
    , m_options(options)
    , m_driver(QDir::temp())
    , m_index(options.firstEvent)
    , m_event(options.firstEvent)
{
    // seed_seq works on 32-bit values, so the 64-bit seed goes in as its low and high halves,
    // followed by the segment: seed 1, segment 2 gives {1, 0, 2}. Starts of one seed thus draw
    // different events, and the same pair starts the generator in the same state again.
    std::seed_seq seed{static_cast<unsigned>(options.seed), static_cast<unsigned>(options.seed >> 32),
                       static_cast<unsigned>(options.segment)};
    m_random.seed(seed);
    // The timer fires from the main thread's event loop, so the lines stop as soon as that thread
    // is blocked, which is what makes them a sign of life.
    m_heartbeat.setInterval(1000);
    connect(&m_heartbeat, &QTimer::timeout, this, [] { report(QStringLiteral("alive")); });
    m_heartbeat.start();
    // Sent at once, so that the first sign of life does not wait for the timer's first second.
    report(QStringLiteral("alive"));
    // Queued, not called: begin() waits for the window, and that must happen in the running event
    // loop, after the constructor has returned.
    QTimer::singleShot(0, this, [this] { begin(); });
}

void Session::begin()
{
    // Nothing below can work without a visible window: the resize uses it, and targetWindow()
    // falls back on it.
    if (!m_driver.waitFor([this] { return m_delegate.window() != nullptr && m_delegate.window()->isVisible(); },
                          static_cast<int>(forThisBuild(30'000)), QStringLiteral("the window"))) {
        fail(QStringLiteral("the window never showed"));
        return;
    }
    // The phone's size, which resize() also goes back to, so that a start's first events meet a
    // known layout.
    m_delegate.window()->resize(390, 844);
    m_driver.settle(800);
    // Reports what Qt printed during the start before the first event line, so that it is not put
    // down to an event.
    takeWarnings();
    if (const QString findings = startFindings(); !findings.isEmpty()) {
        fail(findings);
        return;
    }
    // The walk includes its double click and the check on it. With an event count of 0, the tick
    // that follows goes straight to the way back and the close.
    if (!m_options.directedCase.isEmpty() && !walkDirectedCase()) {
        fail(QStringLiteral("the directed case %1 did not reach its screen: %2")
                 .arg(m_options.directedCase, m_driver.walkErrors().join(QStringLiteral("; "))));
        return;
    }
    tick();
}

// Each name here needs its branch in walkDirectedCase(); a name without one ends there as "no such
// case".
QStringList directedCases()
{
    return {QStringLiteral("permission-ok"), QStringLiteral("permission-later")};
}

bool Session::walkDirectedCase()
{
    // The case is turned into the text of the button to press, in the language the app runs in. An
    // unknown name leaves the text empty, which is refused below.
    const QString answer = m_options.directedCase == QLatin1String("permission-ok")
                               ? localized(QStringLiteral("common.ok"))
                           : m_options.directedCase == QLatin1String("permission-later")
                               ? localized(QStringLiteral("askNotification.laterAlertAction"))
                               : QString();
    if (answer.isEmpty()) {
        m_driver.walkError(QStringLiteral("no such case"));
        return false;
    }
    const QString next = localized(QStringLiteral("welcome.continue"));
    // The conditions run in order and the first that fails stops the walk: the welcome screen
    // shows, its button is tapped, the permission shows. begin() puts the driver's walk errors
    // into the failure line.
    if (!m_driver.waitFor([&] { return m_driver.widgetWithText(next) != nullptr; }, 20'000,
                          QStringLiteral("the welcome screen")) ||
        !m_driver.tapText(next) ||
        !m_driver.waitFor([&] { return m_driver.widgetWithText(answer) != nullptr; }, 10'000,
                          QStringLiteral("the notification permission"))) {
        return false;
    }
    // The screen has come in and takes input.
    m_driver.settle(600);
    // Looked up again after the settling, because the widget seen by the wait may be gone by now.
    QWidget* button = m_driver.widgetWithText(answer);
    QWindow* window = button != nullptr ? button->window()->windowHandle() : nullptr;
    if (window == nullptr) {
        m_driver.walkError(QStringLiteral("the answer went"));
        return false;
    }
    report(QStringLiteral("event %1 double-click on %2").arg(m_event).arg(describe(button)));
    // The centre of the button in its window's coordinates, which is what doubleClick() expects.
    doubleClick(*window, button->mapTo(button->window(), button->rect().center()));
    return true;
}

// One step of the session: wait, close at the end, check for being stuck when due, or give one
// event. Except on the path that closes the window, it queues its successor, which keeps the chain
// going.
void Session::tick()
{
    // One tick in ten is followed by a longer pause of 300 to 1200 ms; the others follow one
    // another within 5 to 80 ms.
    const bool pause = std::uniform_int_distribution(0, 9)(m_random) == 0;
    const int delay =
        pause ? std::uniform_int_distribution(300, 1200)(m_random) : std::uniform_int_distribution(5, 80)(m_random);
    // While the app is led back to rest, no event is thrown in. An event that runs a loop of its own (a
    // message box, a context menu) lets the next events come only while the window it opened is up, as a
    // person answers it: once it is gone, its loop must end before anything else happens.
    if (m_recovering || (m_giving > 0 && !openedByTheEvent())) {
        // Looks again later without counting an event, so the index and the number given stay as
        // they are.
        QTimer::singleShot(delay, this, [this] { tick(); });
        return;
    }
    if (m_given == m_options.eventCount) {
        const WayBack back = recover();
        // This tick runs inside the loop of an event whose window has just gone. Returning lets
        // that loop end; the queued tick then tries the close again.
        if (back == WayBack::unwinding) {
            QTimer::singleShot(delay, this, [this] { tick(); });
            return;
        }
        if (back == WayBack::stuck) {
            fail(QStringLiteral("stuck before the close: ") + stuckState());
            return;
        }
        // Warnings still waiting go out before the closing line, while the heartbeat is stopped
        // after it, so no "alive" follows from a process that is expected to end.
        takeWarnings();
        report(QStringLiteral("closing %1").arg(m_index));
        m_heartbeat.stop();
        m_delegate.window()->close();
        return;
    }
    // Queued before the event is given, since giveEvent() may not return until a message box is
    // answered, and the next tick is what answers it. Queued afterwards, it would wait for that
    // box forever.
    QTimer::singleShot(delay, this, [this] { tick(); });
    // Without the test on m_given, a start whose first event is 500 would check before doing
    // anything. As it stands, that start's first check comes at index 1000.
    if (m_given > 0 && m_index % stuckCheckEvery == 0) {
        // Cut short, the check runs again from the next tick, once the loop has ended.
        if (const WayBack back = recover(); back != WayBack::atRest) {
            if (back == WayBack::stuck) {
                fail(QStringLiteral("stuck: ") + stuckState());
            }
            return;
        }
    }
    m_event = m_index++;
    ++m_given;
    // The locals act as a stack: an event given inside another's loop overwrites the two members,
    // and they are put back once it ends, so the outer event is again compared with what was there
    // before it. QPointer, because either widget may be deleted meanwhile.
    const QPointer<QWidget> outerPopup = m_popupBeforeEvent;
    const QPointer<QWidget> outerModal = m_modalBeforeEvent;
    m_popupBeforeEvent = QApplication::activePopupWidget();
    m_modalBeforeEvent = QApplication::activeModalWidget();
    // A count and not a flag, because events nest: when an inner one ends, the outer one is still
    // being given.
    ++m_giving;
    giveEvent();
    --m_giving;
    m_popupBeforeEvent = outerPopup;
    m_modalBeforeEvent = outerModal;
    takeWarnings();
}

// Compares with what took the input before the event. If dialog A was up and the event opens B, B
// differs from A and the answer is true; once B closes, A is active again and the answer is false,
// so ticks hold back until B's loop has ended.
bool Session::openedByTheEvent() const
{
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* modal = QApplication::activeModalWidget();
    return (popup != nullptr && popup != m_popupBeforeEvent) || (modal != nullptr && modal != m_modalBeforeEvent);
}

// The way back runs the event loop while it settles, and queued ticks fire in it. The flag makes
// them requeue themselves instead of throwing events into the recovery.
Session::WayBack Session::recover()
{
    m_recovering = true;
    const WayBack back = backToRest();
    m_recovering = false;
    return back;
}

void Session::giveEvent()
{
    // An open file picker is offered the event first; when it takes it, no other kind is drawn.
    if (answerFilePicker()) {
        return;
    }
    // The order is that of the weights below: the drawn position is cast straight to a kind, so a
    // new kind needs its weight in the same place.
    enum Kind { leftClick, doubleClick, rightClick, pressElsewhere, wheelTurn, keyPress, windowResize, wait };
    // How often a person does each.
    static constexpr std::array weights{46, 10, 5, 5, 12, 15, 2, 5};
    // The weights add up to 100 and so read as percentages: 46 events in 100 are left clicks, 2
    // are resizes.
    std::discrete_distribution<int> kinds(weights.begin(), weights.end());
    switch (static_cast<Kind>(kinds(m_random))) {
    case leftClick:
        click(Qt::LeftButton, false);
        break;
    case doubleClick:
        click(Qt::LeftButton, true);
        break;
    case rightClick:
        // A quarter of these are middle clicks, so about 1 event in 80.
        click(std::uniform_int_distribution(0, 3)(m_random) == 0 ? Qt::MiddleButton : Qt::RightButton, false);
        break;
    case pressElsewhere:
        pressAndReleaseElsewhere();
        break;
    case wheelTurn:
        wheel();
        break;
    case keyPress:
        key();
        break;
    case windowResize:
        resize();
        break;
    case wait:
        report(QStringLiteral("event %1 wait").arg(m_event));
        m_driver.settle(std::uniform_int_distribution(200, 1500)(m_random));
        break;
    }
}

// Warnings go out first, so that they stand before the line that ends the report. _Exit runs no
// destructors and no exit handlers, so the process can end from deep inside nested loops without
// unwinding the application.
void Session::fail(const QString& what)
{
    takeWarnings();
    report(QStringLiteral("fail %1 %2").arg(m_event).arg(what));
    std::fflush(stderr);
    std::_Exit(3);
}

// Returns the findings joined into one text; an empty text means that the start passed, which is
// how begin() reads it.
QString Session::startFindings() const
{
    QStringList findings;
    // Hidden files and subdirectories are searched too, so a leftover is found wherever it lies
    // under the home.
    QDirIterator partials(Home::path(), {QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
    while (partials.hasNext()) {
        findings << QStringLiteral("a temporary file after the start: ") + partials.next();
    }
    for (const GeneratedBaby& stored : RealmManager::shared().realm().generatedBabies()) {
        const auto found = BabyMediaFiles::historyCopy(stored, FilesManager::shared());
        for (const Gender variant : BabyMediaFiles::historyVariantOrder) {
            // A variant counts as lacking only if the stored record has media for it. When no
            // history copy is found, each variant that the record has is reported.
            if (stored.media(variant) && !(found && found->media(variant))) {
                findings << QStringLiteral("the stored baby %1 lacks media of its variant %2")
                                .arg(stored.uid, rawValue(variant));
            }
        }
    }
    return findings.join(QStringLiteral("; "));
}

// Tells whether the app shows a screen that a way back may end on. A missing root or child, or an
// open modal window, is not at rest.
bool Session::atRest() const
{
    auto* root = qobject_cast<RootViewController*>(m_delegate.rootViewController());
    ViewController* child = root != nullptr ? root->currentChild() : nullptr;
    if (child == nullptr || QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    ViewController* top = topViewController(root);
    if (auto* tabs = qobject_cast<TabBarController*>(child)) {
        ViewController* tab = tabs->selectedViewController();
        if (auto* navigation = qobject_cast<NavigationController*>(tab)) {
            const auto stack = navigation->viewControllers();
            // Only the bottom screen of a tab's stack counts: with a detail screen pushed, the top
            // is the second entry and not the first, so the way back goes on.
            return !stack.empty() && top == stack.front();
        }
        return top == tab;
    }
    // The onboarding: its stack's screen, with nothing presented over it.
    if (auto* onboarding = qobject_cast<NavigationController*>(child)) {
        // Here any depth of the stack will do, since onboarding screens need not offer a way to
        // the first one.
        return top == onboarding->topViewController();
    }
    return false;
}

// Each round tries one thing, settles and looks again. The choices are random, so a button that
// leads nowhere does not hold up the rest of the rounds.
Session::WayBack Session::backToRest()
{
    const QDeadlineTimer deadline(forThisBuild(std::chrono::seconds(30)));
    while (!atRest() && !deadline.hasExpired()) {
        if (QFileDialog* picker = answerablePicker()) {
            // The picker is rejected directly, without looking for its cancel button.
            picker->reject();
        } else if (std::uniform_int_distribution(0, 2)(m_random) == 0) {
            if (QWindow* window = targetWindow()) {
                QTest::keyClick(window, Qt::Key_Escape);
            }
        } else {
            std::vector<QWidget*> ways;
            for (QAbstractButton* button : m_driver.allShown<QAbstractButton>()) {
                // The mnemonic mark is taken out of the text first, since "&OK" would not match
                // the anchored "^ok$". The anchors keep a text that merely contains "ok", such as
                // "Look", from matching.
                if (button->isEnabled() && (wayBack.match(button->objectName()).hasMatch() ||
                                            wayBack.match(button->text().remove(QLatin1Char('&'))).hasMatch())) {
                    ways.push_back(button);
                }
            }
            if (!ways.empty()) {
                QWidget* way = ways[std::uniform_int_distribution<std::size_t>(0, ways.size() - 1)(m_random)];
                if (QWindow* window = way->window()->windowHandle()) {
                    pressAndRelease(window, Qt::LeftButton, way->mapTo(way->window(), way->rect().center()));
                }
            }
        }
        // Gives a closing screen time to go before the state is judged. A round that found nothing
        // to press simply waits here.
        m_driver.settle(500);
        takeWarnings();
        // Going on would press things while an event's loop waits to end beneath this very call,
        // so the loop is left even with time remaining.
        if (m_giving > 0 && !openedByTheEvent()) {
            return atRest() ? WayBack::atRest : WayBack::unwinding;
        }
    }
    // Looks once more, because the last round may have reached rest just as the time ran out.
    return atRest() ? WayBack::atRest : WayBack::stuck;
}

QString Session::stuckState() const
{
    // The screen on top and what it was presented over, then the windows that take the input: what the
    // tree below, cut to its first part, may not reach.
    QString chain;
    // Climbs from the top screen to the root, by the presenter where there is one and else by the
    // parent, giving a chain such as "A presented by B in C".
    for (ViewController* screen = topViewController(m_delegate.rootViewController()); screen != nullptr;) {
        chain += QString::fromLatin1(screen->metaObject()->className());
        if (ViewController* presenter = screen->presentingController()) {
            chain += QStringLiteral(" presented by ");
            screen = presenter;
        } else if ((screen = screen->parentController()) != nullptr) {
            chain += QStringLiteral(" in ");
        }
    }
    const auto named = [](const QWidget* widget) {
        return widget == nullptr ? QStringLiteral("none") : describe(widget);
    };
    // The widget tree comes last and is cut to 4000 characters, so its length cannot push out the
    // parts before it.
    return QStringLiteral("on top: %1; modal window: %2; popup: %3; shown: %4")
        .arg(chain.isEmpty() ? QStringLiteral("nothing") : chain, named(QApplication::activeModalWidget()),
             named(QApplication::activePopupWidget()), m_driver.dumpTree().left(4000));
}

void Session::takeWarnings()
{
    reportQtWarnings();
}

void reportQtWarnings()
{
    for (const QString& message : Tour::Driver::takeMessages()) {
        // The offscreen platform saying what it cannot do for a window (raise it, grab the keyboard for a
        // popup): the platform's limits, not the app's.
        if (!message.startsWith(QLatin1String("This plugin does not support "))) {
            // Such a line fails the seed in the runner, so the exception above has to stay as
            // narrow as it is.
            report(QStringLiteral("warning ") + message);
        }
    }
}

// The order follows who may take input: a modal window blocks the others, then comes the window
// with the focus, then the main window. The result can be null, which callers have to check.
QWindow* Session::targetWindow() const
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal->window()->windowHandle();
    }
    if (QWindow* focus = QGuiApplication::focusWindow()) {
        return focus;
    }
    QWidget* window = m_delegate.window();
    return window != nullptr ? window->windowHandle() : nullptr;
}

// Picks evenly among the buttons and the named widgets of the window that takes the input.
// Disabled ones count as well, since a person can press those too. Null when there is none.
QWidget* Session::randomControl()
{
    QWindow* window = targetWindow();
    std::vector<QWidget*> controls;
    for (QWidget* widget : m_driver.shownWidgets()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr || !widget->objectName().isEmpty();
        if (control && widget->window()->windowHandle() == window && widget->width() > 0 && widget->height() > 0) {
            controls.push_back(widget);
        }
    }
    if (controls.empty()) {
        return nullptr;
    }
    return controls[std::uniform_int_distribution<std::size_t>(0, controls.size() - 1)(m_random)];
}

QPoint Session::randomPointIn(const QWidget& widget)
{
    const QRect area = widget.rect();
    // QRect's right edge is left + width - 1, so a width of 10 gives 0 to 9. An empty widget has
    // its right edge at -1; the max then keeps the range valid with the single value 0.
    return {std::uniform_int_distribution(area.left(), std::max(area.left(), area.right()))(m_random),
            std::uniform_int_distribution(area.top(), std::max(area.top(), area.bottom()))(m_random)};
}

QPoint Session::randomPointIn(const QWindow& window)
{
    return {std::uniform_int_distribution(0, std::max(0, window.width() - 1))(m_random),
            std::uniform_int_distribution(0, std::max(0, window.height() - 1))(m_random)};
}

// Null when no picker is open, and also when another modal window or a popup lies over it.
QFileDialog* Session::answerablePicker()
{
    // Only while it is the window that takes the input, as its own buttons are: a message box it opened
    // and a context menu open in it come first (answering under a menu's loop would delete the dialog
    // under the menu, which no person can do).
    if (QApplication::activePopupWidget() != nullptr) {
        return nullptr;
    }
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

bool Session::answerFilePicker()
{
    QFileDialog* picker = answerablePicker();
    // One time in three the picker is left to the ordinary events, so its own buttons, list and
    // fields get used as well.
    if (picker == nullptr || std::uniform_int_distribution(0, 2)(m_random) == 0) {
        return false;
    }
    const QDir pictures(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    const QStringList files = pictures.entryList(QDir::Files, QDir::Name);
    // The range runs one past the last file, and that extra value means cancel: with 4 files, 0 to
    // 3 choose and 4 cancels. In an empty folder 0 is the only draw and equals the size, so the
    // picker is cancelled.
    const auto choice = std::uniform_int_distribution<qsizetype>(0, files.size())(m_random);
    if (choice == files.size()) {
        report(QStringLiteral("event %1 picker cancelled").arg(m_event));
        picker->reject();
        return true;
    }
    report(QStringLiteral("event %1 picker chose %2").arg(m_event).arg(files[choice]));
    // The full path, so the choice does not depend on the folder the picker currently shows.
    picker->selectFile(pictures.filePath(files[choice]));
    // Its own accept, as the Open button runs it.
    QMetaObject::invokeMethod(picker, "accept");
    return true;
}

// With `twice` set, the button is used for the report alone: doubleClick() presses the left one.
void Session::click(Qt::MouseButton button, bool twice)
{
    // A control most of the time, anywhere in the window now and then.
    QWidget* target = std::uniform_int_distribution(0, 4)(m_random) == 0 ? nullptr : randomControl();
    QWindow* window = target != nullptr ? target->window()->windowHandle() : targetWindow();
    if (window == nullptr) {
        return;
    }
    // The point is drawn inside the control and mapped to its window; a control partly scrolled
    // out of view can yield a point beyond the edge, hence inWindow().
    const QPoint point = target != nullptr ? inWindow(*window, target->mapTo(target->window(), randomPointIn(*target)))
                                           : randomPointIn(*window);
    // Reported before the press, so that a crash during it leaves this event as the last one
    // named.
    report(QStringLiteral("event %1 %2 button %3 at %4,%5 on %6")
               .arg(m_event)
               .arg(twice ? QStringLiteral("double-click") : QStringLiteral("click"))
               .arg(int(button))
               .arg(point.x())
               .arg(point.y())
               .arg(target != nullptr ? describe(target) : QStringLiteral("the window")));
    if (twice) {
        doubleClick(*window, point);
    } else {
        pressAndRelease(window, button, point);
    }
}

// Takes the controllers, the analytics size and the event count before the click, lets the app
// settle, and compares. New controllers show a screen opened twice, new analytics lines a screen
// event sent twice.
void Session::doubleClick(QWindow& window, QPoint point)
{
    std::vector<ViewController*> before;
    collectControllers(m_delegate.rootViewController(), before);
    // The set holds addresses to compare with, and they are not followed: the click may have
    // deleted some of these controllers.
    const std::unordered_set<const ViewController*> shownBefore(before.begin(), before.end());
    const qint64 analyticsBefore = QFileInfo(analyticsPath()).size();
    const int givenBefore = m_given;

    QTest::mouseDClick(&window, Qt::LeftButton, {}, point);
    m_driver.settle(doubleClickWatchMs);
    // Events given meanwhile, in a loop the click opened (a file picker, a menu), may have opened anything.
    if (m_given != givenBefore) {
        return;
    }

    std::vector<ViewController*> after;
    collectControllers(m_delegate.rootViewController(), after);
    // Leaves just the controllers that appeared since the click.
    std::erase_if(after, [&](const ViewController* controller) { return shownBefore.contains(controller); });
    // The same screen twice: pushed twice onto a stack that was there, or presented over itself. A container
    // the click brought (the tabs after onboarding) comes with several children of one kind, which is no
    // double opening.
    for (const ViewController* first : after) {
        // Pairs are tried in both orders, because the presenting test below looks one way, from
        // first to second.
        for (const ViewController* second : after) {
            const bool sameKind = first != second &&
                                  std::strcmp(first->metaObject()->className(), second->metaObject()->className()) == 0;
            const ViewController* stack = first->parentController();
            const bool together =
                (stack != nullptr && stack == second->parentController() && shownBefore.contains(stack)) ||
                first->presentedController() == second;
            if (sameKind && together) {
                fail(QStringLiteral("a double click opened %1 twice")
                         .arg(QString::fromLatin1(first->metaObject()->className())));
                return;
            }
        }
    }
    // Counts by name, so different screen events from one click are fine; the second of the same
    // name fails.
    std::map<QString, int> sent;
    for (const QString& name : screenEventsSince(analyticsBefore)) {
        if (++sent[name] == 2) {
            fail(QStringLiteral("a double click sent \"%1\" twice").arg(name));
            return;
        }
    }
}

// A press on a control that is dragged off and let go at a random point of the same window.
// randomControl() picks from targetWindow(), so both points are in that window's coordinates.
void Session::pressAndReleaseElsewhere()
{
    QWidget* target = randomControl();
    QWindow* window = targetWindow();
    if (target == nullptr || window == nullptr) {
        return;
    }
    const QPoint from = inWindow(*window, target->mapTo(target->window(), randomPointIn(*target)));
    const QPoint to = randomPointIn(*window);
    report(QStringLiteral("event %1 press at %2,%3 on %4, release at %5,%6")
               .arg(m_event)
               .arg(from.x())
               .arg(from.y())
               .arg(describe(target))
               .arg(to.x())
               .arg(to.y()));
    const QPointer<QWindow> pressed = window;
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4 && pressed; ++step) {
        // Four even steps, the last one on the release point: from (10, 20) to (110, 220) the
        // pointer passes (35, 70), (60, 120) and (85, 170). The loop stops if a move closes the
        // window.
        QTest::mouseMove(window, from + (to - from) * step / 4);
    }
    if (pressed) {
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }
}

void Session::wheel()
{
    QWindow* window = targetWindow();
    if (window == nullptr) {
        return;
    }
    const QPoint point = randomPointIn(*window);
    const QPoint global = window->mapToGlobal(point);
    // Held by a QPointer because the waits inside a swipe let the app delete the widget halfway;
    // send() then does nothing for the remaining steps.
    const QPointer<QWidget> target = QApplication::widgetAt(global);
    // A modal window keeps the wheel from the windows it blocks, as the window system's delivery does.
    if (!target || target->window()->windowHandle() != window) {
        report(QStringLiteral("event %1 wheel outside the active window").arg(m_event));
        return;
    }
    const bool horizontal = std::uniform_int_distribution(0, 3)(m_random) == 0;
    const int sign = std::uniform_int_distribution(0, 1)(m_random) == 0 ? -1 : 1;
    const auto along = [horizontal](int amount) { return horizontal ? QPoint(amount, 0) : QPoint(0, amount); };
    const QPointF local = target->mapFromGlobal(QPointF(global));
    const auto send = [&](QPoint pixels, QPoint angle, Qt::ScrollPhase phase) {
        if (target) {
            QWheelEvent event(local, QPointF(global), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
            QApplication::sendEvent(target, &event);
        }
    };
    switch (std::uniform_int_distribution(0, 2)(m_random)) {
    case 0:
        report(QStringLiteral("event %1 wheel 15 on %2").arg(m_event).arg(describe(target)));
        // Qt counts wheel angles in eighths of a degree and a usual notch is 120, so 15 is an
        // eighth of a notch, as a fine-stepped wheel sends it.
        send({}, along(15 * sign), Qt::NoScrollPhase);
        break;
    case 1:
        report(QStringLiteral("event %1 wheel 120 on %2").arg(m_event).arg(describe(target)));
        send({}, along(120 * sign), Qt::NoScrollPhase);
        break;
    default: {
        // A two-finger swipe: its begin, a run of small pixel deltas, its end.
        const int updates = std::uniform_int_distribution(3, 12)(m_random);
        report(QStringLiteral("event %1 swipe of %2 steps on %3").arg(m_event).arg(updates).arg(describe(target)));
        send({}, {}, Qt::ScrollBegin);
        for (int update = 0; update < updates; ++update) {
            const int pixels = std::uniform_int_distribution(1, 30)(m_random) * sign;
            // The sign is fixed for the whole swipe, so it keeps one direction. The angle is twice
            // the pixels: 30 pixels go with 60, half a notch.
            send(along(pixels), along(pixels * 2), Qt::ScrollUpdate);
            // Lets the app handle the step and scroll before the next one, as between real
            // touchpad events.
            QTest::qWait(8);
        }
        send({}, {}, Qt::ScrollEnd);
        break;
    }
    }
}

void Session::key()
{
    QWindow* window = targetWindow();
    if (window == nullptr) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget the casts give null, so it counts as not typing.
    const bool typing = qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QTextEdit*>(focus) != nullptr ||
                        qobject_cast<QPlainTextEdit*>(focus) != nullptr;
    // Half the time a focused text field gets a short text; otherwise it gets a single key like
    // anything else.
    if (typing && std::uniform_int_distribution(0, 1)(m_random) == 0) {
        static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz ";
        QString text;
        const int length = std::uniform_int_distribution(1, 8)(m_random);
        for (int letter = 0; letter < length; ++letter) {
            // The alphabet and a space make 27 characters, so the index runs from 0 to 26.
            text += QLatin1Char(letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(m_random)]);
        }
        report(QStringLiteral("event %1 types \"%2\" into %3").arg(m_event).arg(text, describe(focus)));
        for (const QChar letter : text) {
            QTest::keyClick(window, letter.toLatin1());
        }
        return;
    }
    static constexpr std::array keys{Qt::Key_Space, Qt::Key_Return,  Qt::Key_Enter, Qt::Key_Escape,
                                     Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Left,  Qt::Key_Right,
                                     Qt::Key_Up,    Qt::Key_Down,    Qt::Key_A,     Qt::Key_Backspace};
    const Qt::Key key = keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(m_random)];
    report(QStringLiteral("event %1 key %2 to %3")
               .arg(m_event)
               .arg(QKeySequence(key).toString())
               .arg(focus != nullptr ? describe(focus) : QStringLiteral("the window")));
    // Backtab is what Shift+Tab produces, so it is sent with Shift held, as a keyboard would.
    QTest::keyClick(window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
}

void Session::resize()
{
    QWidget* window = m_delegate.window();
    if (window == nullptr) {
        return;
    }
    // Back to the phone's size half the time, else anything from small to wide.
    const bool phone = std::uniform_int_distribution(0, 1)(m_random) == 0;
    // The random sizes go below the phone's width and well above it, so layouts meet both a
    // squeeze and a stretch.
    const QSize size = phone ? QSize(390, 844)
                             : QSize(std::uniform_int_distribution(200, 900)(m_random),
                                     std::uniform_int_distribution(300, 1000)(m_random));
    // This is the size asked for; a minimum size set on the window can make the real one larger.
    report(QStringLiteral("event %1 resize to %2 x %3").arg(m_event).arg(size.width()).arg(size.height()));
    window->resize(size);
}

} // namespace Monkey
