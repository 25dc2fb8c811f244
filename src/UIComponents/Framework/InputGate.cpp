/*
 * Drops presses, double-clicks, wheel turns and key presses that come from the window system while
 * their window is on hold. The free functions forward to one shared Gate, which keeps a deadline
 * per top-level window and filters events for the whole application. Holding writes that list; the
 * filter and the queries compare it with the clock, so a hold runs out without a timer or a
 * release call.
 */
#include "UIComponents/Framework/InputGate.h"

#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/ViewController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace InputGate {

namespace {

class Gate final : public QObject {
public:
    void holdFor(const QWidget& widget, std::chrono::milliseconds duration)
    {
        // Returns before anything changes, so a zero or negative duration neither installs the
        // filter nor ends a hold already running.
        if (duration.count() <= 0) {
            return;
        }
        if (!m_installed) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
        // Entries leave the list only here, so readers have to test the deadline themselves.
        std::erase_if(m_holds, [](const Hold& hold) { return !hold.window || hold.until.hasExpired(); });
        const QWidget* window = widget.window();
        // With 300 ms left on a hold, a request for 100 ms changes nothing, while one for 500 ms
        // moves the deadline out.
        const QDeadlineTimer until(duration);
        const auto held = std::ranges::find(m_holds, window, [](const Hold& hold) { return hold.window.data(); });
        if (held == m_holds.end()) {
            m_holds.push_back({window, until});
        } else if (held->until < until) {
            held->until = until;
        }
    }

    bool isHolding(const QWindow& window) const
    {
        // A widget without a native window has a null windowHandle(), which equals no QWindow's
        // address.
        return std::ranges::any_of(m_holds, [&window](const Hold& hold) {
            return hold.window && hold.window->windowHandle() == &window && !hold.until.hasExpired();
        });
    }

    bool isHolding(const QWidget& widget) const
    {
        const QWidget* window = widget.window();
        return std::ranges::any_of(
            m_holds, [window](const Hold& hold) { return hold.window == window && !hold.until.hasExpired(); });
    }

protected:
    // A person's input enters a window from the window system, through the window's QWindow, which hands
    // it on to its widgets; what the application sends to a widget itself does not pass here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            // The isWindowType() test must come before the cast, since an application-wide filter
            // is handed objects of other types too.
            if (event->spontaneous() && watched->isWindowType() && isHolding(*static_cast<QWindow*>(watched))) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Hold {
        // Turns null when the window is deleted, so a later window at the same address does not
        // inherit its hold.
        QPointer<const QWidget> window;
        QDeadlineTimer until;
    };
    std::vector<Hold> m_holds;
    bool m_installed = false;
};

Gate& gate()
{
    // Lives as long as the application: the filter is on qApp.
    static auto* const instance = new Gate;
    return *instance;
}

} // namespace

void holdFor(const QWidget& widget, std::chrono::milliseconds duration)
{
    gate().holdFor(widget, duration);
}

void holdForTransition(const QWidget& widget)
{
    holdFor(widget, AnimationTiming::seconds(ViewController::crossDissolveSeconds));
}

bool isHolding(const QWidget& widget)
{
    return gate().isHolding(widget);
}

} // namespace InputGate
