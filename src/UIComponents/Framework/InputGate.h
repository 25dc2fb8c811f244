#pragma once

#include <chrono>

class QWidget;

// As on the phone, a person's input is ignored while a screen comes in or goes: presses, double-clicks,
// wheel turns and keys that arrive in that window then reach no widget, so the second click of a
// double-click never acts on the screen the first one opened or uncovered. Releases still arrive, so a
// press that began before ends where it began (a button whose press was taken before does not click).
// Only a person's input waits, which comes through the window system: events that the application sends
// to a widget itself pass.
namespace InputGate {

// Ignores input to the window of `widget` from now for `duration`; a shorter hold never shortens one
// already running.
void holdFor(const QWidget& widget, std::chrono::milliseconds duration);
// A transition on the desktop either animates for the cross-dissolve's length or happens at once; either
// way input to its window waits as long as the cross-dissolve.
void holdForTransition(const QWidget& widget);
// Whether input to the window of `widget` is being ignored now.
bool isHolding(const QWidget& widget);

} // namespace InputGate
