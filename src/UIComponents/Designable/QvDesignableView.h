#pragma once

#include "UIComponents/Designable/LayeredView.h"

#include <QWidget>

// A view whose corner radius, border and background the screens set as attributes. Its children are
// clipped to the rounded shape only when they paint through it; the view itself paints within it.
class QvDesignableView : public LayeredView<QWidget> {
    Q_OBJECT

public:
    explicit QvDesignableView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_layer.backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A capsule: after every layout its corner radius is half its height.
class QvRoundedView : public QvDesignableView {
    Q_OBJECT

public:
    using QvDesignableView::QvDesignableView;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
