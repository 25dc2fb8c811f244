#pragma once

class QWidget;

namespace UIScreen {

// The pixels per point of the phone whose screen the window stands for.
inline constexpr double phoneScale = 3.0;

// The main screen's scale for pictures the app keeps or hands on (a chosen celebrity, a share picture):
// the phone's scale, or the scale of the screen `view` is on when that is larger, so a picture made on a
// desktop at ratio 1 is as sharp as the phone's. Without a view, the primary screen counts.
double mainScale(const QWidget* view = nullptr);

} // namespace UIScreen
