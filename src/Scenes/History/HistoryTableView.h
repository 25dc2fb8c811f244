#pragma once

#include <QListView>

#include <functional>
#include <unordered_map>
#include <vector>

class HistoryTableViewCell;

// The history's list: a row for every stored baby, but a card only for each row in view. The card of a row
// that scrolls out is kept and handed out again for a row that scrolls in, so the list holds about as many
// cards as fit in it however long the history grows. Every row is as high as a card at the list's width.
class HistoryTableView final : public QListView {
    Q_OBJECT

public:
    explicit HistoryTableView(QWidget* parent = nullptr);

    // Asked for the card of each row that comes into view; it hands out a cell from dequeueReusableCell.
    std::function<HistoryTableViewCell*(int row)> cellForRow;

    // Takes `rowCount` rows and forgets every card it gave them.
    void reloadData(int rowCount);
    int numberOfRows() const;
    // A cell that no row in view shows, or a new one.
    HistoryTableViewCell* dequeueReusableCell();
    // The cell that shows the row; null for a row out of view.
    HistoryTableViewCell* cellForVisibleRow(int row) const;
    // Where the row lies in the viewport.
    QRect rectForRow(int row) const;

    void setTopContentInset(int inset) { setViewportMargins(0, inset, 0, 0); }
    // Each row's size at the viewport's current width.
    QSize rowSize() const;

protected:
    void doItemsLayout() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Rows;

    // Gives each row in view its cell where the row lies now, and takes back the cells of rows gone out.
    void layOutCells();
    void recycle(HistoryTableViewCell* cell);

    Rows* m_rows;
    // Any cell: every row is as high as a cell says for the list's width.
    HistoryTableViewCell* m_sizingCell;
    std::unordered_map<int, HistoryTableViewCell*> m_visibleCells;
    std::vector<HistoryTableViewCell*> m_reusableCells;
    int m_laidOutWidth = -1;
};
