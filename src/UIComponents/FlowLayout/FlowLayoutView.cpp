/*
 * Measures its children, flows their padded sizes into rows and places the children accordingly. A
 * layout request from a child measures and places again, while a resize only places, reusing the
 * stored sizes. Changed sizes or a changed total height are announced to the surrounding layout.
 */
#include "UIComponents/FlowLayout/FlowLayoutView.h"

#include <QEvent>

#include <cmath>

FlowLayoutView::FlowLayoutView(std::vector<QWidget*> items, double verticalSpacing, double horizontalSpacing,
                               QWidget* parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_verticalSpacing(verticalSpacing)
    , m_horizontalSpacing(horizontalSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* item : m_items) {
        item->setParent(this);
    }
    // Measuring comes first: layOut reads the stored sizes and would otherwise use placeholders.
    measure();
    layOut();
}

void FlowLayoutView::measure()
{
    std::map<int, QSizeF> sizes;
    for (int index = 0; index < static_cast<int>(m_items.size()); ++index) {
        const QWidget* item = m_items[index];
        // The maximum is applied last, so it wins over the hint. A 60x20 result with spacings of 5
        // horizontally and 4 vertically is stored as 70x28.
        const QSize content = item->sizeHint()
                                  .expandedTo(item->minimumSizeHint())
                                  .expandedTo(item->minimumSize())
                                  .boundedTo(item->maximumSize());
        sizes[index] = QSizeF(content.width() + 2 * m_horizontalSpacing, content.height() + 2 * m_verticalSpacing);
    }
    // An unchanged measurement starts no new layout.
    if (sizes != m_itemSizes) {
        m_itemSizes = std::move(sizes);
        updateGeometry();
    }
}

void FlowLayoutView::layOut()
{
    const auto rows = FlowLayout::rows(static_cast<int>(m_items.size()), m_itemSizes, width(), m_horizontalSpacing);
    for (const auto& [index, frame] : FlowLayout::itemFrames(rows, m_horizontalSpacing)) {
        // The item sits inside its padded frame.
        const QRectF content =
            frame.adjusted(m_horizontalSpacing, m_verticalSpacing, -m_horizontalSpacing, -m_verticalSpacing);
        // Rounds outwards to whole pixels, so a fractional frame does not shave the content.
        m_items[index]->setGeometry(content.toAlignedRect());
        // Changing a widget's parent hides it, so it has to be shown explicitly.
        m_items[index]->show();
    }
    const double total = FlowLayout::totalHeight(rows);
    // Announcing an unchanged height could keep the parent layout and this view triggering each
    // other.
    if (total != m_height) {
        m_height = total;
        updateGeometry();
    }
}

int FlowLayoutView::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(FlowLayout::totalHeight(
        FlowLayout::rows(static_cast<int>(m_items.size()), m_itemSizes, width, m_horizontalSpacing))));
}

QSize FlowLayoutView::sizeHint() const
{
    double oneRowWidth = 0;
    for (const auto& [index, size] : m_itemSizes) {
        oneRowWidth += size.width();
    }
    // Rounded up so that all items still fit one row at this width.
    const int width = static_cast<int>(std::ceil(oneRowWidth));
    return QSize(width, heightForWidth(width));
}

bool FlowLayoutView::event(QEvent* event)
{
    // A child whose size hint changed asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        measure();
        layOut();
    }
    return QWidget::event(event);
}

void FlowLayoutView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}
