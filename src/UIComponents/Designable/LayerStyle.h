#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

// What a view's layer draws behind its content: a background, rounded corners and a border inside the edge.
struct LayerStyle {
    QColor backgroundColor = Qt::transparent;
    double cornerRadius = 0.0;
    double borderWidth = 0.0;
    std::optional<QColor> borderColor;

    QPainterPath shape(const QRectF& bounds) const;
    void paintBackground(QPainter& painter, const QRectF& bounds) const;
    void paintBorder(QPainter& painter, const QRectF& bounds) const;
};
