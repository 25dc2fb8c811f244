#pragma once

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// A row or a column of items whose widgets are made only when they come into view, for the content of a
// scroll area. Each item's extent along the stack is known beforehand, so the stack has its whole size from
// the start and making an item moves nothing. An item is identified by its key: given a new list, a made
// item whose key stays keeps its widget (brought up to date, moved to its new place), the others go.
// Only the stack's own axis decides what is in view; a stack nested in another scroll area is made by
// its container when that container brings it into view.
class LazyStack final : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString key;
        int extent = 0; // along the stack
    };
    // The widget of the item at `index`, a child of `stack`.
    using MakeItem = std::function<QWidget*(std::size_t index, LazyStack& stack)>;
    // A made item's widget, for the item now at `index` under the same key.
    using UpdateItem = std::function<void(QWidget* widget, std::size_t index)>;

    LazyStack(Qt::Orientation orientation, int spacing, QMargins padding, MakeItem makeItem, UpdateItem updateItem = {},
              QWidget* parent = nullptr);

    void setItems(std::vector<Item> items);
    std::size_t count() const { return m_items.size(); }
    // Null until the item came into view.
    QWidget* widgetAt(std::size_t index) const { return m_widgets.at(index); }
    QRect frameOf(std::size_t index) const;

    // Makes the widgets of the items in view that are not made yet.
    void makeItemsInView();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Along the stack, in the stack's coordinates: the part that no container clips away.
    std::pair<int, int> spanInView() const;
    int along(QPoint point) const { return m_orientation == Qt::Horizontal ? point.x() : point.y(); }
    int lengthAlong(QSize size) const { return m_orientation == Qt::Horizontal ? size.width() : size.height(); }
    void placeWidgets();
    void watchParent();

    Qt::Orientation m_orientation;
    int m_spacing;
    QMargins m_padding;
    MakeItem m_makeItem;
    UpdateItem m_updateItem;
    std::vector<Item> m_items;
    std::vector<int> m_starts;         // each item's offset along the stack
    std::vector<QWidget*> m_widgets;   // by position; owned as children
    QPointer<QWidget> m_watchedParent; // a viewport that grows shows more of the stack without moving it
};
