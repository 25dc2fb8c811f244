#include "UIComponents/Framework/KeyboardSurfaces.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace KeyboardSurfaces {

namespace {

struct Surface {
    QPointer<QWidget> widget;
    Actions actions;
    // Where the focus was when the surface opened.
    QPointer<QWidget> focusBefore;
};

struct Base {
    QPointer<QWidget> window;
    Actions actions;
};

bool contains(const QWidget& outer, const QWidget* inner)
{
    return inner == &outer || outer.isAncestorOf(inner);
}

bool takesFocus(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) != 0 && widget.isVisible() && widget.isEnabled();
}

// The controls of `surface` that Tab visits, in the window's focus order.
std::vector<QWidget*> focusableControls(QWidget& surface)
{
    std::vector<QWidget*> controls;
    for (QWidget* next = surface.nextInFocusChain(); next != &surface; next = next->nextInFocusChain()) {
        if (!surface.isAncestorOf(next)) {
            break;
        }
        if (takesFocus(*next)) {
            controls.push_back(next);
        }
    }
    return controls;
}

bool isTextInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

bool run(const std::function<bool()>& action)
{
    return action && action();
}

class Router final : public QObject {
public:
    void open(QWidget& widget, Actions actions)
    {
        install();
        close(widget);
        m_surfaces.push_back({&widget, std::move(actions), QApplication::focusWidget()});
        connect(&widget, &QObject::destroyed, this, &Router::forgetDeleted);
        focusInto(widget, Qt::TabFocusReason);
    }

    void close(QWidget& widget)
    {
        const auto found =
            std::ranges::find(m_surfaces, &widget, [](const Surface& surface) { return surface.widget.data(); });
        if (found == m_surfaces.end()) {
            return;
        }
        const QPointer<QWidget> before = found->focusBefore;
        m_surfaces.erase(found);
        disconnect(&widget, &QObject::destroyed, this, nullptr);
        giveFocusBack(before, &widget);
    }

    void setBase(QWidget& window, Actions actions)
    {
        install();
        std::erase_if(m_bases, [&](const Base& base) { return !base.window || base.window == &window; });
        m_bases.push_back({&window, std::move(actions)});
    }

    void cover(QWidget& widget)
    {
        install();
        std::erase_if(m_covers, [](const QPointer<QWidget>& cover) { return cover.isNull(); });
        m_covers.emplace_back(&widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
            event->type() != QEvent::ShortcutOverride) {
            return QObject::eventFilter(watched, event);
        }
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (receiver == nullptr) {
            return QObject::eventFilter(watched, event);
        }
        // A key goes to the focused widget (or the window without one) first and then up to its parents
        // while none takes it: look at it once, where it is first delivered.
        QWidget* window = receiver->window();
        if (receiver != (window->focusWidget() != nullptr ? window->focusWidget() : window)) {
            return QObject::eventFilter(watched, event);
        }
        Surface* top = topSurface(*receiver->window());
        // A covered screen is waiting: a key would act on what the cover hides, or close it.
        if (coverShowsIn(top != nullptr ? *top->widget : *window)) {
            event->accept();
            return true;
        }
        if (top == nullptr) {
            return event->type() == QEvent::KeyPress && keyForBase(*receiver, *static_cast<QKeyEvent*>(event));
        }
        const bool inside = contains(*top->widget, receiver);
        if (!inside) {
            // Not as Tab moves it: a search field given back the keyboard keeps its query instead of
            // selecting it for the key to replace.
            focusInto(*top->widget, Qt::OtherFocusReason);
        }
        if (event->type() == QEvent::KeyPress &&
            keyForSurface(*top, *receiver, inside, *static_cast<QKeyEvent*>(event))) {
            return true;
        }
        // Nothing under the surface hears a key, nor runs a shortcut.
        if (!inside) {
            event->accept();
            return true;
        }
        return false;
    }

private:
    void install()
    {
        if (!m_installed) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }

    // A surface deleted while open: its pointer is already null when it says so.
    void forgetDeleted()
    {
        QPointer<QWidget> before;
        for (const Surface& surface : m_surfaces) {
            if (surface.widget.isNull()) {
                before = surface.focusBefore;
            }
        }
        std::erase_if(m_surfaces, [](const Surface& surface) { return surface.widget.isNull(); });
        giveFocusBack(before, nullptr);
    }

    bool coverShowsIn(const QWidget& region) const
    {
        return std::ranges::any_of(m_covers, [&region](const QPointer<QWidget>& cover) {
            return cover && cover->isVisible() && region.isAncestorOf(cover);
        });
    }

    Surface* topSurface(const QWidget& window)
    {
        for (auto surface = m_surfaces.rbegin(); surface != m_surfaces.rend(); ++surface) {
            if (surface->widget && surface->widget->window() == &window) {
                return &*surface;
            }
        }
        return nullptr;
    }

    // The first of the surface's controls, or the last one when going backwards.
    static void focusInto(QWidget& surface, Qt::FocusReason reason)
    {
        const std::vector<QWidget*> controls = focusableControls(surface);
        if (controls.empty()) {
            // Nothing to focus: keys then go to the window, and from there to the surface's actions.
            if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && !contains(surface, focused)) {
                focused->clearFocus();
            }
            return;
        }
        (reason == Qt::BacktabFocusReason ? controls.back() : controls.front())->setFocus(reason);
    }

    // The focus goes back to where it was, unless it has gone somewhere else meanwhile that still shows.
    void giveFocusBack(const QPointer<QWidget>& before, QWidget* closing)
    {
        QWidget* focused = QApplication::focusWidget();
        const bool focusLeft =
            focused == nullptr || (closing != nullptr && contains(*closing, focused)) || !focused->isVisible();
        if (!focusLeft) {
            return;
        }
        if (before && before->isVisible() && before->isEnabled()) {
            before->setFocus(Qt::OtherFocusReason);
        } else if (closing != nullptr && focused != nullptr) {
            focused->clearFocus();
        }
    }

    static bool keyForSurface(Surface& surface, QWidget& receiver, bool inside, const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Escape:
            run(surface.actions.cancel);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (inside && isTextInput(&receiver)) {
                return false;
            }
            return run(surface.actions.accept);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            cycleFocus(*surface.widget, receiver, key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
            return true;
        default:
            return false;
        }
    }

    static void cycleFocus(QWidget& surface, QWidget& from, bool forward)
    {
        const std::vector<QWidget*> controls = focusableControls(surface);
        const auto current = std::ranges::find(controls, &from);
        if (current == controls.end()) {
            focusInto(surface, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        const auto count = static_cast<std::ptrdiff_t>(controls.size());
        const std::ptrdiff_t index = current - controls.begin();
        controls[static_cast<std::size_t>((index + (forward ? 1 : count - 1)) % count)]->setFocus(
            forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    bool keyForBase(QWidget& receiver, const QKeyEvent& key)
    {
        const auto base =
            std::ranges::find(m_bases, receiver.window(), [](const Base& entry) { return entry.window.data(); });
        if (base == m_bases.end()) {
            return false;
        }
        switch (key.key()) {
        case Qt::Key_Escape:
            return run(base->actions.cancel);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return !isTextInput(&receiver) && run(base->actions.accept);
        default:
            return false;
        }
    }

    std::vector<Surface> m_surfaces;
    std::vector<Base> m_bases;
    std::vector<QPointer<QWidget>> m_covers;
    bool m_installed = false;
};

Router& router()
{
    // Lives as long as the application: the filter is on qApp.
    static auto* const instance = new Router;
    return *instance;
}

} // namespace

void open(QWidget& surface, Actions actions)
{
    router().open(surface, std::move(actions));
}

void close(QWidget& surface)
{
    router().close(surface);
}

void setBase(QWidget& window, Actions actions)
{
    router().setBase(window, std::move(actions));
}

void cover(QWidget& cover)
{
    router().cover(cover);
}

} // namespace KeyboardSurfaces
