/*
 * Maps the kit's shadow description to a Qt drop shadow effect on a widget and back again.
 */
#include "Extensions/CALayer.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace CALayer {

void applyShadowKeepingCorners(QWidget& widget, const LayerShadow& shadow)
{
    auto* effect = new QGraphicsDropShadowEffect(&widget);
    QColor color = shadow.color;
    // The two alphas multiply, so a colour at 0.5 with opacity 0.1 is drawn at 0.05 and reads back
    // as an opaque colour with opacity 0.05.
    color.setAlphaF(static_cast<float>(shadow.opacity * shadow.color.alphaF()));
    effect->setColor(color);
    effect->setOffset(shadow.offset);
    // The platform's shadow radius is a Gaussian's spread; Qt's blur radius is about twice it.
    effect->setBlurRadius(shadow.radius * 2);
    // The widget takes ownership of the effect and deletes the one it had.
    widget.setGraphicsEffect(effect);
}

void removeShadow(QWidget& widget)
{
    // Graphics effects of other kinds stay in place.
    if (qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect()) != nullptr) {
        widget.setGraphicsEffect(nullptr);
    }
}

LayerShadow shadow(const QWidget& widget)
{
    const auto* effect = qobject_cast<const QGraphicsDropShadowEffect*>(widget.graphicsEffect());
    if (effect == nullptr) {
        return {};
    }
    QColor color = effect->color();
    const double opacity = color.alphaF();
    color.setAlphaF(1.0F);
    return LayerShadow{color, opacity, effect->offset(), effect->blurRadius() / 2};
}

} // namespace CALayer
