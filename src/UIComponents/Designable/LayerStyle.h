#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

// The corners a layer's radius rounds; the others stay square.
enum class LayerCorner : unsigned { topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8 };
using LayerCorners = unsigned;
constexpr LayerCorners allLayerCorners = 15;
constexpr LayerCorners topLayerCorners =
    static_cast<unsigned>(LayerCorner::topLeft) | static_cast<unsigned>(LayerCorner::topRight);

// What a view's layer draws behind its content: a background, rounded corners and a border inside the edge.
struct LayerStyle {
    QColor backgroundColor = Qt::transparent;
    double cornerRadius = 0.0;
    LayerCorners roundedCorners = allLayerCorners;
    double borderWidth = 0.0;
    std::optional<QColor> borderColor;

    QPainterPath shape(const QRectF& bounds) const;
    void paintBackground(QPainter& painter, const QRectF& bounds) const;
    void paintBorder(QPainter& painter, const QRectF& bounds) const;
};
