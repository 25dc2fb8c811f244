#pragma once

#include <QColor>
#include <QEasingCurve>

// The look of round icon buttons: the label centred in a 60 x 60 circle on a clear background, growing
// to 1.2 times its size while pressed, with an ease-out of 0.2 seconds. The growth does not change the
// button's frame: the grown label is still cut by the 60 x 60 circle.
struct GrowingCircleButtonStyle {
    enum class Scheme { clear };

    static constexpr int side = 60;
    static constexpr double pressedScale = 1.2;
    static constexpr int scaleDurationMs = 200;

    Scheme scheme;

    static double scale(bool pressed) { return pressed ? pressedScale : 1.0; }
    static QEasingCurve easing();
    QColor backgroundColor() const { return Qt::transparent; }
};
