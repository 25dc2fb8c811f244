/*
 * Draws a tag inside a view that is larger than the tag by the outline's overhang. The size hint
 * adds that margin, while painting and tagFrame() take it off again. All three go through
 * outlineOverhang(), so a change there moves them together.
 */
#include "UIComponents/TagCloud/TagView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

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

int TagView::outlineOverhang(double borderWidth)
{
    // Rounded up to whole pixels so that no part of the line is cut: 3 gives 1.5 and so 2. A
    // negative width counts as 0.
    return static_cast<int>(std::ceil(std::max(0.0, borderWidth) / 2));
}

QRect TagView::tagFrame() const
{
    const int overhang = outlineOverhang(m_borderWidth);
    return geometry().adjusted(overhang, overhang, -overhang, -overhang);
}

QSize TagView::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_tag);
    const int overhang = outlineOverhang(m_borderWidth);
    // A 40 x 16 text with a border of 2 gives 40 + 2 * (10 + 1) = 62 by 16 + 2 * (5 + 1) = 28.
    return text + QSize(2 * (horizontalPadding + overhang), 2 * (verticalPadding + overhang));
}

void TagView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The hint is measured with the font, so layouts must ask for it again.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TagView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int overhang = outlineOverhang(m_borderWidth);
    const QRect tag = rect().adjusted(overhang, overhang, -overhang, -overhang);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tag), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, m_foregroundColor);
    // A QPen of width 0 would still draw a one-pixel line, so no border means no stroke.
    if (m_borderWidth > 0) {
        QPen outline(m_borderColor, m_borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        outline.setMiterLimit(outlineMiterLimit);
        painter.strokePath(shape, outline);
    }
    painter.setPen(m_textColor);
    // The tag is shown as written, never as markup.
    painter.drawText(tag.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
                     Qt::AlignCenter | Qt::TextSingleLine, m_tag);
}
