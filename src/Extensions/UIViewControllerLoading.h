#pragma once

#include <QRect>

class ViewController;
class QWidget;

namespace UIViewController {

inline constexpr auto loadingShadowName = "loadingShadow";
inline constexpr double loadingShadowFadeSeconds = 0.2;

// Darkens the screen softly from its middle and covers the controller's view with a loading view that takes
// every click and key meanwhile; never twice.
void showLoading(ViewController& controller);
// Takes every loading view and darkening off the screen and lets it take input again.
void hideLoading(ViewController& controller);
// Where the darkening lies over a screen (the app's window) of those bounds: twice its width, centred on it.
QRect loadingShadowFrame(const QRect& screenBounds);

} // namespace UIViewController
