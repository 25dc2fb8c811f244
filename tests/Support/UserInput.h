#pragma once

#include "TestSupport.h"
#include "UIComponents/Framework/InputGate.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

// Input as a person gives it: through the window, to whatever has the focus, and only once the screens
// have stopped coming and going.

// Shows the window and makes it the active one, so the focus moves as it does on a desktop.
inline bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Waits until a presentation or dismissal under way in the window of `widget` has run its course and the
// window takes input again.
inline bool waitUntilInputIsTaken(const QWidget& widget)
{
    return runMainQueueUntil([&] { return !InputGate::isHolding(widget); });
}

// A key pressed and released on the window: it goes to the focused widget, or the window without one.
inline void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window.windowHandle(), key, modifiers);
}
