#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace FileDialogs {

// The room a file dialog needs to browse: its list with the name, size, type and date columns whole.
inline constexpr int preferredWidth = 760;
inline constexpr int preferredHeight = 540;

// Sizes a file dialog to browse comfortably (smaller only on a smaller screen) and places it centred over
// the window of `over`, moved as far as needed to lie wholly inside that screen's available area.
void fitToScreen(QFileDialog& dialog, const QWidget* over);

// The app's file dialog (never the desktop's own), fitted to the screen over the window of `over`. It is a
// dialog of that window rather than of `over`, so every road's dialog has the app's one look whatever the
// screen asking for it styles itself with; it still goes when `over` goes, as a child would: rejected at
// once and freed on a later turn.
QFileDialog* make(QWidget* over, const QString& caption, const QString& directory, const QString& filter = {});
// The same for a dialog of a class of the caller's own, made with `over`'s window as its parent.
void prepare(QFileDialog& dialog, QWidget* over);

} // namespace FileDialogs
