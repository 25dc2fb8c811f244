#pragma once

#include "UIComponents/Designable/LayerStyle.h"

#include <optional>

// A widget with a layer whose corner radius and border the screens set as attributes; each change repaints.
// The widget's own paint event draws the layer where its content needs it.
template <class Widget> class LayeredView : public Widget {
public:
    using Widget::Widget;

    double cornerRadius() const { return m_layer.cornerRadius; }
    void setCornerRadius(double radius) { change(m_layer.cornerRadius, radius); }
    LayerCorners roundedCorners() const { return m_layer.roundedCorners; }
    void setRoundedCorners(LayerCorners corners) { change(m_layer.roundedCorners, corners); }
    double borderWidth() const { return m_layer.borderWidth; }
    void setBorderWidth(double width) { change(m_layer.borderWidth, width); }
    std::optional<QColor> borderColor() const { return m_layer.borderColor; }
    void setBorderColor(std::optional<QColor> color) { change(m_layer.borderColor, std::move(color)); }

protected:
    template <class Value> void change(Value& attribute, Value value)
    {
        attribute = std::move(value);
        this->update();
    }

    LayerStyle m_layer;
};
