#include "UIComponents/Designable/QvLabel.h"

#include <QPainter>
#include <QPainterPath>

QvLabel::QvLabel(QWidget* parent)
    : QLabel(parent)
{
}

void QvLabel::setInsets(double top, double left, double bottom, double right)
{
    // Contents margins move the text inside, add to the size hint and narrow the wrapping width.
    setContentsMargins(qRound(left), qRound(top), qRound(right), qRound(bottom));
}

void QvLabel::setRounded(bool rounded)
{
    m_isRounded = rounded;
    update();
}

double QvLabel::cornerRadius() const
{
    return m_isRounded ? height() / 2.0 : 0.0;
}

void QvLabel::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QvLabel::paintEvent(QPaintEvent* event)
{
    if (m_backgroundColor.alpha() != 0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), cornerRadius(), cornerRadius());
        painter.fillPath(shape, m_backgroundColor);
    }
    QLabel::paintEvent(event);
}

TopAlignedLabel::TopAlignedLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TopAlignedLabel::setHorizontalAlignment(Qt::Alignment alignment)
{
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}
