#pragma once

class QFileDialog;
class QWidget;

namespace FileDialogs {

// The room a file dialog needs to browse: its list with the name, size, type and date columns whole.
inline constexpr int preferredWidth = 760;
inline constexpr int preferredHeight = 540;

// Sizes a file dialog to browse comfortably (smaller only on a smaller screen) and places it centred over
// the window of `over`, moved as far as needed to lie wholly inside that screen's available area.
void fitToScreen(QFileDialog& dialog, const QWidget* over);

} // namespace FileDialogs
