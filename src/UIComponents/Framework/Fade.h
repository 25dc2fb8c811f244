#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

class QPropertyAnimation;

// A widget's alpha, through a QGraphicsOpacityEffect. A widget faded to 0 also stops taking clicks, since
// an invisible widget would otherwise still catch them.
namespace Fade {

double opacity(const QWidget& widget);
void setOpacity(QWidget& widget, double opacity);
// Animates from the current opacity to the target; `finished` runs once at the end, also when the animation
// is stopped by a newer one on the same widget. The animation belongs to the widget.
QPropertyAnimation* animate(QWidget& widget, double target, std::chrono::milliseconds duration,
                            std::function<void()> finished = {});
// Ends the widget's running fades without their `finished`: for an owner about to be destroyed, whose
// completions would otherwise run, when the widget's children go, on a half-destroyed owner, or one whose
// screen is leaving.
void endSilently(QWidget& widget);

} // namespace Fade
