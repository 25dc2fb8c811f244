#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The look of wide text buttons: white text on the scheme's colour in a capsule, at most 320 points wide,
// darkened while pressed.
struct CapsuleButtonStyle {
    enum class Scheme { pink, green };

    static constexpr int maxWidth = 320;
    // The framework's default padding around a label.
    static constexpr int padding = 16;
    static constexpr int fontSize = 28;
    static constexpr double pressedBrightness = -0.2;

    Scheme scheme;

    static QColor color(Scheme scheme);
    // The scheme's colour with the brightness of the pressed state added to every component.
    QColor backgroundColor(bool pressed) const;
    QColor foregroundColor() const { return Qt::white; }
    // "Fredoka-" and the weight word capitalised: "Fredoka-Semibold".
    static QString fontName();
    // The face of `fontName()`, or the system font of the same size and weight where it is not installed.
    static QFont font();
};
