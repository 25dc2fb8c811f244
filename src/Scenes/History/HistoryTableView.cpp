#include "Scenes/History/HistoryTableView.h"

#include "Scenes/History/HistoryTableViewCell.h"

#include <QAbstractListModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

// The rows carry nothing: the cards show them.
class HistoryTableView::Rows final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    void setCount(int count)
    {
        beginResetModel();
        m_count = count;
        endResetModel();
    }

private:
    int m_count = 0;
};

namespace {

// Paints a row's selection frame under its card and sizes every row alike.
class RowDelegate final : public QStyledItemDelegate {
public:
    explicit RowDelegate(HistoryTableView& table)
        : QStyledItemDelegate(&table)
        , m_table(table)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return m_table.rowSize(); }

private:
    const HistoryTableView& m_table;
};

} // namespace

HistoryTableView::HistoryTableView(QWidget* parent)
    : QListView(parent)
    , m_rows(new Rows(this))
{
    setModel(m_rows);
    setItemDelegate(new RowDelegate(*this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sizingCell = dequeueReusableCell();
    m_reusableCells.push_back(m_sizingCell);
}

void HistoryTableView::reloadData(int rowCount)
{
    for (const auto& [row, cell] : std::exchange(m_visibleCells, {})) {
        recycle(cell);
    }
    m_rows->setCount(rowCount);
    doItemsLayout();
}

int HistoryTableView::numberOfRows() const
{
    return m_rows->rowCount();
}

HistoryTableViewCell* HistoryTableView::dequeueReusableCell()
{
    if (m_reusableCells.empty()) {
        auto* cell = new HistoryTableViewCell(viewport());
        cell->hide();
        return cell;
    }
    HistoryTableViewCell* cell = m_reusableCells.back();
    m_reusableCells.pop_back();
    return cell;
}

HistoryTableViewCell* HistoryTableView::cellForVisibleRow(int row) const
{
    const auto found = m_visibleCells.find(row);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

QRect HistoryTableView::rectForRow(int row) const
{
    return visualRect(m_rows->index(row));
}

QSize HistoryTableView::rowSize() const
{
    // Rows as wide as the whole list that do not all fit need the scroll bar, which narrows them; narrowed,
    // they may fit, and the bar's going would widen them again, without end. So wherever rows as wide as
    // the whole list would not fit, they are as narrow as beside the bar, shown or not.
    const QMargins margins = viewportMargins();
    const int wholeWidth = contentsRect().width() - margins.left() - margins.right();
    const int wholeWidthHeight = m_sizingCell->heightForWidth(wholeWidth);
    if (qint64{wholeWidthHeight} * numberOfRows() <= viewport()->height()) {
        return {wholeWidth, wholeWidthHeight};
    }
    const int width = wholeWidth - verticalScrollBar()->sizeHint().width();
    return {width, m_sizingCell->heightForWidth(width)};
}

void HistoryTableView::doItemsLayout()
{
    const bool widthChanged = std::exchange(m_laidOutWidth, viewport()->width()) != m_laidOutWidth;
    QListView::doItemsLayout();
    if (widthChanged) {
        // Their cards are asked for again at the new width, so their pictures come at the size now shown.
        for (const auto& [row, cell] : std::exchange(m_visibleCells, {})) {
            recycle(cell);
        }
    }
    layOutCells();
}

void HistoryTableView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // The rows take the new width at once (the list's own relayout after a resize comes later, and only
    // for a change of height); the viewport also narrows when the vertical scroll bar comes in.
    if (viewport()->width() != m_laidOutWidth) {
        doItemsLayout();
    } else {
        layOutCells();
    }
}

void HistoryTableView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    layOutCells();
}

void HistoryTableView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    layOutCells();
}

void HistoryTableView::layOutCells()
{
    // Before the list is shown its width is not the one it will show its rows at.
    if (!isVisible()) {
        return;
    }
    const int count = numberOfRows();
    const int rowHeight = rowSize().height();
    const int firstTop = count > 0 ? rectForRow(0).top() : 0;
    const int first = rowHeight > 0 ? std::clamp(-firstTop / rowHeight, 0, count) : count;
    const int last = rowHeight > 0 ? std::clamp((viewport()->height() - 1 - firstTop) / rowHeight, -1, count - 1) : -1;
    std::erase_if(m_visibleCells, [&](const auto& shown) {
        if (shown.first >= first && shown.first <= last) {
            return false;
        }
        recycle(shown.second);
        return true;
    });
    for (int row = first; row <= last && cellForRow; ++row) {
        HistoryTableViewCell*& cell = m_visibleCells[row];
        if (cell == nullptr) {
            cell = cellForRow(row);
        }
        cell->setGeometry(rectForRow(row));
        cell->show();
    }
}

void HistoryTableView::recycle(HistoryTableViewCell* cell)
{
    cell->hide();
    cell->prepareForReuse();
    m_reusableCells.push_back(cell);
}
