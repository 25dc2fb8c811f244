#pragma once

#include "TourDriver.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <random>

class AppDelegate;
class QFileDialog;
class QWidget;
class QWindow;

namespace Monkey {

// What one start of the application does: the events from `firstEvent` on, `eventCount` of them, drawn
// from a generator seeded by the seed and the start's number.
struct SegmentOptions {
    unsigned long long seed = 1;
    int segment = 0;
    int firstEvent = 0;
    int eventCount = 0;
    // A walk of its own before the events, one of directedCases(); none for a seed's start.
    QString directedCase;
};

// The walks a start can take on a fresh home to give one event with its check on a known screen: a double
// click on the notification permission's OK ("permission-ok") or Later ("permission-later").
QStringList directedCases();

// Lines the session writes on its standard output for the runner, one a line:
//   "alive"                      the main thread handles events (every second)
//   "event <index> <what>"       the event about to be given
//   "closing <index>"            the window is being closed; the process must end soon after
//   "fail <index> <what>"        a check failed; the process then ends with status 3
//   "warning <text>"             something Qt printed that is not one of the headless platform's notices
void report(const QString& line);
// Reports what Qt printed since the last call, as "warning" lines.
void reportQtWarnings();

// Throws seeded input events at the running application as a person's mouse, wheel, touchpad and keyboard
// would, through the window system's delivery (what is under the pointer gets the click, the focused widget
// the key), answers its file pickers at random and, after its events, closes the window as a person does.
// Before the first event it checks what the start found; every 500 events and before the close it checks
// that the app can get back to a screen at rest. After every double click it checks that the click did
// not act twice: that no screen was pushed or presented twice and no "_screen" event came twice.
class Session final : public QObject {
public:
    static constexpr int stuckCheckEvery = 500;
    // How long what a double click started is watched: longer than the longest wait a tap starts before
    // its screen comes (the tracking question's half second after the notification permission).
    static constexpr int doubleClickWatchMs = 800;

    Session(AppDelegate& delegate, SegmentOptions options);

private:
    void begin();
    void tick();
    void giveEvent();
    // Fails the session: the line, then the end of the process.
    void fail(const QString& what);
    // What the start left under the home: a ".partial" file, or a stored baby whose media are incomplete.
    QString startFindings() const;
    // How a way back ended: at rest, stuck, or cut short because it closed the window whose loop it runs in
    // (a message box an event opened), which must end before anything else happens, as it does for a person.
    enum class WayBack { atRest, stuck, unwinding };
    // Escape and taps on the visible close, cancel, back and OK controls, for up to 30 s, until the tab
    // controller's screen or an onboarding screen is on top; stuck when neither is.
    WayBack backToRest();
    WayBack recover();
    // Whether a popup or a modal window that the event being given opened takes the input now.
    bool openedByTheEvent() const;
    bool atRest() const;
    // What a stuck state shows, for the report.
    QString stuckState() const;
    void takeWarnings();

    QWidget* randomControl();
    QPoint randomPointIn(const QWidget& widget);
    QPoint randomPointIn(const QWindow& window);
    QWindow* targetWindow() const;
    QFileDialog* answerablePicker();
    bool answerFilePicker();
    void click(Qt::MouseButton button, bool twice);
    // A left double click at `point` of `window`, then the check that it acted once.
    void doubleClick(QWindow& window, QPoint point);
    bool walkDirectedCase();
    void pressAndReleaseElsewhere();
    void wheel();
    void key();
    void resize();

    AppDelegate& m_delegate;
    SegmentOptions m_options;
    Tour::Driver m_driver;
    std::mt19937_64 m_random;
    QTimer m_heartbeat;
    // The next event's index, and the index of the event being given.
    int m_index = 0;
    int m_event = 0;
    int m_given = 0;
    bool m_recovering = false;
    // Events being given, nested in the loops that they ran, and what took the input before the innermost.
    int m_giving = 0;
    QPointer<QWidget> m_popupBeforeEvent;
    QPointer<QWidget> m_modalBeforeEvent;
};

} // namespace Monkey
