#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace FileDialogs {

// The room a file dialog needs to browse: its list with the name, size, type and date columns whole.
inline constexpr int preferredWidth = 760;
inline constexpr int preferredHeight = 540;

// Sizes a file dialog to browse comfortably (smaller only on a smaller screen), with its Size, Type and Date
// columns as wide as what they show, and places it centred over the window of `over`, moved as far as needed
// to lie wholly inside that screen's available area, frame included; again each time it is shown.
void fitToScreen(QFileDialog& dialog, const QWidget* over);

// Qt's file dialog reads its state (the last folder, the view) from Qt's own settings file when it is made,
// and writes it there when it goes; by default that file is in the desktop's configuration folder. Like every
// file of the app, it is kept in the home's Settings folder instead. Called before each dialog is made, since
// the home is read from the environment each time: `make` does, a dialog of a class of the caller's own must.
void keepStateUnderHome();

// The app's file dialog (never the desktop's own), fitted to the screen over the window of `over`. It is a
// dialog of that window rather than of `over`, so every road's dialog has the app's one look whatever the
// screen asking for it styles itself with; it still goes when `over` goes, as a child would: rejected at
// once and freed on a later turn. Qt keeps the dialog's state (its last folder, its view) in the home's
// Settings folder.
QFileDialog* make(QWidget* over, const QString& caption, const QString& directory, const QString& filter = {});
// The same for a dialog of a class of the caller's own, made with `over`'s window as its parent after
// keepStateUnderHome.
void prepare(QFileDialog& dialog, QWidget* over);

} // namespace FileDialogs
