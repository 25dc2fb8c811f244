#pragma once

#include <functional>

class QWidget;

// The surfaces laid over a window's screens (popups, modals, sheets, presented screens) hold the keyboard
// while they show, as the phone's top surface holds every touch. The top one in its window takes the focus
// when it opens; keys reach nothing outside it, Tab goes round its own controls only, and the focus goes
// back where it was when it closes. Escape and Enter run its cancel and default actions; Enter in a text
// field stays the field's.
namespace KeyboardSurfaces {

// What a surface does with a key; each returns whether the surface had such an action (false lets the key
// go on to the focused control).
struct Actions {
    std::function<bool()> cancel;
    std::function<bool()> accept;
};

// `surface` lies over everything else in its window until it is closed or deleted.
void open(QWidget& surface, Actions actions);
void close(QWidget& surface);

// Escape and Enter in `window` while no surface is open: its screens' own ways out. A window has one base.
void setBase(QWidget& window, Actions actions);

// `cover` lies over a screen while it shows, as a loading overlay does: while it shows inside the top
// surface of its window (or in the window when none is open), no key reaches anything there, neither the
// focused control nor the surface's or the base's actions. A surface opened over it takes its keys as
// ever. Forgotten when deleted.
void cover(QWidget& cover);

} // namespace KeyboardSurfaces
