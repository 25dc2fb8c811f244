/*
 * Puts a choice panel over a window and takes it down again once an action is reported. showOver
 * ties the parts together: an event filter on the window keeps the overlay at its size,
 * actionChosen runs the teardown, and the keyboard handlers click the subclass's buttons, so a key
 * press takes the same path as a tap.
 */
#include "UIComponents/Framework/ChoiceOverlay.h"

#include "UIComponents/Framework/InputGate.h"
#include "UIComponents/Framework/KeyboardSurfaces.h"
#include "UIComponents/Style/AppStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

void ChoiceOverlay::showOver(ChoiceOverlay& overlay, QWidget& window, std::function<void(std::size_t)> chosen)
{
    if (overlay.parentWidget() != &window) {
        overlay.setParent(&window);
    }
    overlay.setGeometry(window.rect());
    window.installEventFilter(&overlay);
    connect(&overlay, &ChoiceOverlay::actionChosen, &overlay,
            [surface = &overlay, chosen = std::move(chosen)](std::size_t index) {
                // The keyboard is given back and the overlay hidden before the callback runs, so
                // the callback can open another surface. Deletion is deferred because the overlay
                // is still emitting this signal, and this lambda, which owns the callback, lives
                // on its connection.
                KeyboardSurfaces::close(*surface);
                InputGate::holdForTransition(*surface);
                surface->hide();
                surface->deleteLater();
                if (chosen) {
                    chosen(index);
                }
            });
    overlay.show();
    overlay.raise();
    InputGate::holdForTransition(window);
    const auto clicking = [](QAbstractButton* (ChoiceOverlay::*button)() const, ChoiceOverlay* surface) {
        return [button, surface] {
            QAbstractButton* target = (surface->*button)();
            if (target != nullptr) {
                target->click();
            }
            // Only reports whether a button was there to click.
            return target != nullptr;
        };
    };
    KeyboardSurfaces::open(overlay, {.cancel = clicking(&ChoiceOverlay::escapeButton, &overlay),
                                     .accept = clicking(&ChoiceOverlay::enterButton, &overlay)});
}

void ChoiceOverlay::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppStyle::dimming());
}

void ChoiceOverlay::mousePressEvent(QMouseEvent* event)
{
    // The dimmed screen takes the tap so nothing underneath gets it.
    event->accept();
}

bool ChoiceOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}
