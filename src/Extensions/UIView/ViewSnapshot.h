#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <memory>

namespace UIView {

// The view as it draws itself now, over its bounds, at the screen's pixel ratio. Where the view and its
// children draw nothing the image is transparent.
QImage asImage(QWidget& view);

} // namespace UIView

namespace View {

// The size a view takes when offered `proposal`: its size hint on axes where it does not grow, the
// proposal on axes where it expands, the height for that width when its height depends on it.
QSize fittingSize(const QWidget& view, QSize proposal);

// Renders a view at its fitting size for the main screen: the first window, which stands for the phone's
// screen (the desktop's screen when no window is shown). The view is hosted on a clear background,
// attached off screen to the first window's content while it is measured and drawn, and destroyed after.
QImage snapshot(std::unique_ptr<QWidget> view);

} // namespace View
