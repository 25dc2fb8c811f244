#pragma once

#include <QAbstractScrollArea>
#include <QMargins>
#include <QSizeF>

#include <functional>
#include <map>
#include <vector>

// A vertically scrolled grid of equal items, laid out in rows as many to a row as fit. Cells exist only for
// the rows in view: a cell that scrolls out of view, or that a reload leaves over, is kept and configured
// again for another item, as the platform reuses cells by identifier. The item size is asked for on every
// layout pass, so it can follow the placed window.
class CollectionView : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct DataSource {
        std::function<int()> numberOfItems;
        // A new cell, made only when no kept cell can be reused.
        std::function<QWidget*()> makeCell;
        // Gives a placed cell (already at its item's size) the item's content.
        std::function<void(QWidget& cell, int item)> configureCell;
        // Clears a cell that leaves its item.
        std::function<void(QWidget& cell)> prepareForReuse;
        std::function<QSizeF()> itemSize;
    };

    explicit CollectionView(DataSource dataSource, QWidget* parent = nullptr);

    // Asks the data source again for every item in view; cells are reused, not made anew.
    void reloadData();

    QSizeF itemSize() const { return m_itemSize; }
    int itemsPerRow() const { return m_itemsPerRow; }
    // The cells in view, in item order.
    std::vector<QWidget*> visibleCells() const;
    // The cell showing `item`, or none when the item is out of view.
    QWidget* cellForItem(int item) const;
    // The item a visible cell shows, or -1.
    int itemForCell(const QWidget* cell) const;
    // Scrolls so that the row of `item` is in view.
    void scrollToItem(int item);

    static constexpr QMargins sectionInset{16, 8, 16, 20};
    static constexpr int minimumInteritemSpacing = 10;
    static constexpr int lineSpacing = 16;

protected:
    // The viewport's size changes with the view's and when the scroll bar comes or goes.
    bool viewportEvent(QEvent* event) override;
    // Cells are laid out only once the grid shows, at its placed size.
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layOutCells();
    QRect itemRect(int item) const;

    DataSource m_dataSource;
    QSizeF m_itemSize;
    int m_itemsPerRow = 1;
    double m_interitemSpacing = 0;
    int m_itemCount = 0;
    // Setting the scroll range can scroll, which lays out again.
    bool m_layingOut = false;
    std::map<int, QWidget*> m_visibleCells;
    std::vector<QWidget*> m_reusableCells;
};
