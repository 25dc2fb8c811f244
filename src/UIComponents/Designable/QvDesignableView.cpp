/*
 * Paints a background and then a border over it; an attribute change schedules a repaint, and the
 * capsule variant derives its radius from each new height, 20 for 40.
 */
#include "UIComponents/Designable/QvDesignableView.h"

#include <QPainter>
#include <QResizeEvent>

QvDesignableView::QvDesignableView(QWidget* parent)
    : LayeredView(parent)
{
}

void QvDesignableView::setBackgroundColor(const QColor& color)
{
    change(m_layer.backgroundColor, color);
}

void QvDesignableView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_layer.paintBackground(painter, rect());
    m_layer.paintBorder(painter, rect());
}

void QvRoundedView::resizeEvent(QResizeEvent* event)
{
    QvDesignableView::resizeEvent(event);
    setCornerRadius(event->size().height() / 2.0);
}
