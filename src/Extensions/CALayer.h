#pragma once

#include <QColor>
#include <QPointF>

class QWidget;

// A drop shadow that the rounded views of the kit draw outside their corners. The view keeps painting its
// content clipped to its own rounded shape; the shadow is a graphics effect drawn around it.
struct LayerShadow {
    QColor color = Qt::black;
    double opacity = 0.0;
    QPointF offset{};
    double radius = 0.0;
};

namespace CALayer {

// Gives the widget the shadow; running it again replaces the shadow, so a widget never has two.
void applyShadowKeepingCorners(QWidget& widget, const LayerShadow& shadow);
// Takes the shadow away; a widget without one is left unchanged.
void removeShadow(QWidget& widget);
// The widget's current shadow: opacity 0 when it has none.
LayerShadow shadow(const QWidget& widget);

// The kit's card shadow: black, 10 %, 2 points down, radius 8.
inline LayerShadow cardShadow()
{
    return LayerShadow{Qt::black, 0.1, QPointF(0, 2), 8};
}

} // namespace CALayer
