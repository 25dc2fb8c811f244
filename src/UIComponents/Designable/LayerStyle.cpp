#include "UIComponents/Designable/LayerStyle.h"

#include <QPainter>

QPainterPath LayerStyle::shape(const QRectF& bounds) const
{
    QPainterPath path;
    const double radius = std::min({cornerRadius, bounds.width() / 2, bounds.height() / 2});
    path.addRoundedRect(bounds, radius, radius);
    return path;
}

void LayerStyle::paintBackground(QPainter& painter, const QRectF& bounds) const
{
    if (backgroundColor.alpha() == 0) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape(bounds), backgroundColor);
}

void LayerStyle::paintBorder(QPainter& painter, const QRectF& bounds) const
{
    // The platform's default border colour is opaque black.
    if (borderWidth <= 0) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = borderWidth / 2;
    LayerStyle inset = *this;
    inset.cornerRadius = std::max(0.0, cornerRadius - half);
    painter.setPen(QPen(borderColor.value_or(Qt::black), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inset.shape(bounds.adjusted(half, half, -half, -half)));
}
