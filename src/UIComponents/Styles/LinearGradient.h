#pragma once

#include <QLinearGradient>

enum class GradientStyle { accent, background };

namespace LinearGradient {

// The two fixed gradients of the screens, in the coordinates of the area they fill (0 to 1 both ways):
// `accent` runs pink to violet from left to right, `background` navy to fading pink from the top-left to
// the bottom-right corner.
QLinearGradient style(GradientStyle style);

} // namespace LinearGradient
