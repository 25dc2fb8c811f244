#include "UIComponents/Designable/QvDesignableView.h"

#include <QPainter>
#include <QResizeEvent>

QvDesignableView::QvDesignableView(QWidget* parent)
    : QWidget(parent)
{
}

void QvDesignableView::setCornerRadius(double radius)
{
    m_layer.cornerRadius = radius;
    update();
}

void QvDesignableView::setBorderWidth(double width)
{
    m_layer.borderWidth = width;
    update();
}

void QvDesignableView::setBorderColor(std::optional<QColor> color)
{
    m_layer.borderColor = color;
    update();
}

void QvDesignableView::setBackgroundColor(const QColor& color)
{
    m_layer.backgroundColor = color;
    update();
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
