/*
 * Shows a scrolling grid while keeping widgets only for the rows in view. Reloading, resizing,
 * showing and scrolling all end in layOutCells, which asks the data source for count and size,
 * derives the columns and scroll range, and then moves cells between the visible map, keyed by
 * item, and the reusable list. itemRect works in content coordinates from the metrics of the last
 * pass, and the scroll offset is subtracted only when a cell is placed.
 */
#include "UIComponents/Framework/CollectionView.h"

#include <QEvent>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <cmath>

CollectionView::CollectionView(DataSource dataSource, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_dataSource(std::move(dataSource))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid shows the screen's background between its cells.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(lineSpacing);
}

void CollectionView::reloadData()
{
    // The cells stay on screen here; the layout pass shows them again with new content or hides
    // the ones left over. While the grid is hidden that pass returns at once, and showEvent makes
    // up for it.
    for (auto& [item, cell] : m_visibleCells) {
        m_dataSource.prepareForReuse(*cell);
        m_reusableCells.push_back(cell);
    }
    m_visibleCells.clear();
    layOutCells();
}

std::vector<QWidget*> CollectionView::visibleCells() const
{
    std::vector<QWidget*> cells;
    for (const auto& [item, cell] : m_visibleCells) {
        cells.push_back(cell);
    }
    return cells;
}

QWidget* CollectionView::cellForItem(int item) const
{
    const auto found = m_visibleCells.find(item);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

int CollectionView::itemForCell(const QWidget* cell) const
{
    const auto found = std::ranges::find_if(m_visibleCells, [cell](const auto& entry) { return entry.second == cell; });
    return found == m_visibleCells.end() ? -1 : found->first;
}

void CollectionView::scrollToItem(int item)
{
    const QRect rect = itemRect(item);
    // Scrolls by the least amount: an item above the view goes to the top edge, one below it to
    // the bottom edge, and one already in view moves nothing.
    if (rect.top() < verticalScrollBar()->value()) {
        verticalScrollBar()->setValue(rect.top());
    } else if (rect.bottom() > verticalScrollBar()->value() + viewport()->height()) {
        verticalScrollBar()->setValue(rect.bottom() - viewport()->height());
    }
}

bool CollectionView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        layOutCells();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CollectionView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    layOutCells();
}

void CollectionView::scrollContentsBy(int, int)
{
    layOutCells();
}

QRect CollectionView::itemRect(int item) const
{
    const int row = item / m_itemsPerRow;
    const int column = item % m_itemsPerRow;
    const double left = sectionInset.left() + column * (m_itemSize.width() + m_interitemSpacing);
    const double top = sectionInset.top() + row * (m_itemSize.height() + lineSpacing);
    return {qRound(left), qRound(top), qRound(m_itemSize.width()), qRound(m_itemSize.height())};
}

void CollectionView::layOutCells()
{
    // setRange below can clamp the scroll value and come back here through scrollContentsBy; the
    // nested call returns, and the outer pass reads the value afterwards.
    if (m_layingOut || !isVisible()) {
        return;
    }
    m_layingOut = true;
    m_itemCount = std::max(0, m_dataSource.numberOfItems());
    m_itemSize = m_dataSource.itemSize();
    const double width = std::max(1.0, m_itemSize.width());
    const double available = viewport()->width() - sectionInset.left() - sectionInset.right();
    // One spacing is added to the width because n items have only n - 1 gaps. With 343 available
    // and items 100 wide, 353 / 110 gives 3 columns, and the 43 left over makes two gaps of 21.5.
    m_itemsPerRow =
        std::max(1, static_cast<int>((available + minimumInteritemSpacing) / (width + minimumInteritemSpacing)));
    m_interitemSpacing = m_itemsPerRow > 1 ? (available - m_itemsPerRow * width) / (m_itemsPerRow - 1) : 0.0;

    const int rows = (m_itemCount + m_itemsPerRow - 1) / m_itemsPerRow;
    const double rowPitch = m_itemSize.height() + lineSpacing;
    // Each row counts a line spacing, so the one after the last row is taken off: two rows of
    // height 100 give 8 + 232 - 16 + 20 = 244.
    const int contentHeight =
        rows == 0 ? 0 : qCeil(sectionInset.top() + rows * rowPitch - lineSpacing + sectionInset.bottom());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));

    const int scrolled = verticalScrollBar()->value();
    const auto rowAt = [&](int y) { return static_cast<int>(std::floor((y - sectionInset.top()) / rowPitch)); };
    const int firstItem = std::max(0, rowAt(scrolled)) * m_itemsPerRow;
    // The row at the bottom edge is included whole, hence the + 1, and the item count cuts off a
    // partly filled last row.
    const int endItem = std::min(m_itemCount, (rowAt(scrolled + viewport()->height()) + 1) * m_itemsPerRow);

    for (auto entry = m_visibleCells.begin(); entry != m_visibleCells.end();) {
        if (entry->first >= firstItem && entry->first < endItem) {
            ++entry;
            continue;
        }
        m_dataSource.prepareForReuse(*entry->second);
        entry->second->hide();
        m_reusableCells.push_back(entry->second);
        entry = m_visibleCells.erase(entry);
    }
    for (int item = firstItem; item < endItem; ++item) {
        // Indexing inserts a null entry for an item without a cell, which is what marks it as
        // arriving. Cells that stay are only moved, not configured again.
        QWidget*& cell = m_visibleCells[item];
        const bool arriving = cell == nullptr;
        if (arriving && !m_reusableCells.empty()) {
            cell = m_reusableCells.back();
            m_reusableCells.pop_back();
        } else if (arriving) {
            cell = m_dataSource.makeCell();
            cell->setParent(viewport());
        }
        cell->setGeometry(itemRect(item).translated(0, -scrolled));
        if (arriving) {
            m_dataSource.configureCell(*cell, item);
            cell->show();
        }
    }
    // After a reload, cells that found no item are still showing.
    for (QWidget* spare : m_reusableCells) {
        spare->hide();
    }
    m_layingOut = false;
}
