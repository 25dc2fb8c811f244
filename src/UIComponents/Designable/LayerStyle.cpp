/*
 * Builds a rectangle outline with selectable rounded corners and uses it for both the fill and the
 * border. The background covers the full bounds, including the strip under the border, so it has
 * to be painted before the border. Both paint methods change the painter's state and leave
 * restoring it to the caller.
 */
#include "UIComponents/Designable/LayerStyle.h"

#include <QPainter>

QPainterPath LayerStyle::shape(const QRectF& bounds) const
{
    QPainterPath path;
    // Limits the radius to half the shorter side so that arcs cannot overlap: a radius of 16 in
    // bounds of 100 by 20 becomes 10.
    const double radius = std::min({cornerRadius, bounds.width() / 2, bounds.height() / 2});
    if (roundedCorners == allLayerCorners || radius <= 0) {
        path.addRoundedRect(bounds, radius, radius);
        return path;
    }
    const auto radiusAt = [&](LayerCorner corner) {
        return (roundedCorners & static_cast<unsigned>(corner)) != 0 ? radius : 0.0;
    };
    // Clockwise from the top edge, each corner an arc or, when square, the corner point itself.
    const auto turn = [&path](QPointF corner, double arcRadius, QPointF arcCentre, double startAngle) {
        if (arcRadius <= 0) {
            path.lineTo(corner);
            return;
        }
        const QPointF reach(arcRadius, arcRadius);
        // Qt counts angles anticlockwise from three o'clock, so -90 sweeps clockwise; the top
        // right arc runs from 90 to 0. arcTo() also draws the straight edge from the previous
        // corner to the start of the arc.
        path.arcTo(QRectF(arcCentre - reach, arcCentre + reach), startAngle, -90);
    };
    const double topLeft = radiusAt(LayerCorner::topLeft), topRight = radiusAt(LayerCorner::topRight),
                 bottomRight = radiusAt(LayerCorner::bottomRight), bottomLeft = radiusAt(LayerCorner::bottomLeft);
    path.moveTo(bounds.left() + topLeft, bounds.top());
    turn(bounds.topRight(), topRight, bounds.topRight() + QPointF(-topRight, topRight), 90);
    turn(bounds.bottomRight(), bottomRight, bounds.bottomRight() - QPointF(bottomRight, bottomRight), 0);
    turn(bounds.bottomLeft(), bottomLeft, bounds.bottomLeft() + QPointF(bottomLeft, -bottomLeft), 270);
    turn(bounds.topLeft(), topLeft, bounds.topLeft() + QPointF(topLeft, topLeft), 180);
    path.closeSubpath();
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
    // A stroke is centred on its path, so moving the path in by half the width keeps the border
    // inside the bounds. With width 4 and radius 16, the path has radius 14 and the outer edge of
    // the stroke gets back to 16.
    const double half = borderWidth / 2;
    LayerStyle inset = *this;
    inset.cornerRadius = std::max(0.0, cornerRadius - half);
    painter.setPen(QPen(borderColor.value_or(Qt::black), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inset.shape(bounds.adjusted(half, half, -half, -half)));
}
