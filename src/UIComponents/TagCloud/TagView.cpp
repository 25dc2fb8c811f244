#include "UIComponents/TagCloud/TagView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double outlineMiterLimit = 10;
} // namespace

TagView::TagView(QString tag, QColor textColor, QColor foregroundColor, double borderWidth, QColor borderColor,
                 double cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_tag(std::move(tag))
    , m_textColor(textColor)
    , m_foregroundColor(foregroundColor)
    , m_borderWidth(borderWidth)
    , m_borderColor(borderColor)
    , m_cornerRadius(cornerRadius)
{
}

QSize TagView::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_tag);
    return text + QSize(2 * horizontalPadding, 2 * verticalPadding);
}

void TagView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TagView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, m_foregroundColor);
    if (m_borderWidth > 0) {
        QPen outline(m_borderColor, m_borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        outline.setMiterLimit(outlineMiterLimit);
        painter.strokePath(shape, outline);
    }
    painter.setPen(m_textColor);
    // The tag is shown as written, never as markup.
    painter.drawText(rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
                     Qt::AlignCenter | Qt::TextSingleLine, m_tag);
}
