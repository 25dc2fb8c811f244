#pragma once

#include "UIComponents/Designable/LayerStyle.h"

#include <QWidget>

// A view whose corner radius, border and background the screens set as attributes. Its children are
// clipped to the rounded shape only when they paint through it; the view itself paints within it.
class QvDesignableView : public QWidget {
    Q_OBJECT

public:
    explicit QvDesignableView(QWidget* parent = nullptr);

    double cornerRadius() const { return m_layer.cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_layer.borderWidth; }
    void setBorderWidth(double width);
    std::optional<QColor> borderColor() const { return m_layer.borderColor; }
    void setBorderColor(std::optional<QColor> color);
    QColor backgroundColor() const { return m_layer.backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayerStyle m_layer;
};

// A capsule: after every layout its corner radius is half its height.
class QvRoundedView : public QvDesignableView {
    Q_OBJECT

public:
    using QvDesignableView::QvDesignableView;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
