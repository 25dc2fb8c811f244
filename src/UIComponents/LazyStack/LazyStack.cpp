/*
 * Lays out keyed items in a row or column and makes an item's widget only once it comes into view.
 * setItems works out the starts from the extents and fixes the stack's whole length, so it can be
 * scrolled before its widgets exist. Moves, resizes and shows of the stack, and resizes of its
 * parent, lead to makeItemsInView, which fills the gaps in the span found by spanInView. A widget
 * scrolled out of view is kept until its key leaves the list. Items, widgets and starts share one
 * index and must change together.
 */
#include "UIComponents/LazyStack/LazyStack.h"

#include <QEvent>
#include <QHash>

#include <algorithm>

LazyStack::LazyStack(Qt::Orientation orientation, int spacing, QMargins padding, MakeItem makeItem,
                     UpdateItem updateItem, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_spacing(spacing)
    , m_padding(padding)
    , m_makeItem(std::move(makeItem))
    , m_updateItem(std::move(updateItem))
{
    setItems({});
    // QWidget's constructor sets the parent before this class's event() can hear of it.
    watchParent();
}

void LazyStack::setItems(std::vector<Item> items)
{
    QHash<QString, QWidget*> made;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (m_widgets[index] != nullptr) {
            made.insert(m_items[index].key, m_widgets[index]);
        }
    }
    m_items = std::move(items);
    m_widgets.assign(m_items.size(), nullptr);
    m_starts.clear();
    // With a leading padding of 10, a spacing of 5 and extents of 20 and 30, the starts are 10 and
    // 35 and the offset ends at 70; the length below takes off the last 5.
    int offset = m_orientation == Qt::Horizontal ? m_padding.left() : m_padding.top();
    for (const Item& item : m_items) {
        m_starts.push_back(offset);
        offset += item.extent + m_spacing;
    }
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        // take() removes each match, so only widgets whose keys left the list remain for the loop
        // below.
        if (QWidget* widget = made.take(m_items[index].key)) {
            m_widgets[index] = widget;
            if (m_updateItem) {
                m_updateItem(widget, index);
            }
        }
    }
    for (QWidget* gone : std::as_const(made)) {
        // Later: the item may be the sender of the signal that changed the list.
        gone->hide();
        gone->deleteLater();
    }
    // Only now: a new size makes what it brings into view.
    const int length = offset - (m_items.empty() ? 0 : m_spacing) +
                       (m_orientation == Qt::Horizontal ? m_padding.right() : m_padding.bottom());
    if (m_orientation == Qt::Horizontal) {
        setFixedWidth(length);
    } else {
        setFixedHeight(length);
    }
    // A list of unchanged length causes no resize event, so both steps must also run here.
    placeWidgets();
    makeItemsInView();
}

QRect LazyStack::frameOf(std::size_t index) const
{
    const int start = m_starts.at(index);
    const int extent = m_items.at(index).extent;
    if (m_orientation == Qt::Horizontal) {
        return {start, m_padding.top(), extent, height() - m_padding.top() - m_padding.bottom()};
    }
    return {m_padding.left(), start, width() - m_padding.left() - m_padding.right(), extent};
}

void LazyStack::makeItemsInView()
{
    if (!isVisible()) {
        return; // shown later: the show makes what is in view then
    }
    const auto [first, last] = spanInView();
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const int start = m_starts[index];
        // Touching an edge is not in view: with a span from 150 to 400, an item from 100 to 150 is
        // skipped.
        if (m_widgets[index] != nullptr || start >= last || start + m_items[index].extent <= first) {
            continue;
        }
        QWidget* widget = m_makeItem(index, *this);
        widget->setGeometry(frameOf(index));
        widget->show();
        m_widgets[index] = widget;
    }
}

bool LazyStack::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        watchParent();
        break;
    case QEvent::Resize:
        placeWidgets();
        makeItemsInView();
        break;
    case QEvent::Move: // a scroll area scrolls by moving its content
    case QEvent::Show:
        makeItemsInView();
        break;
    default:
        break;
    }
    return handled;
}

bool LazyStack::eventFilter(QObject* watched, QEvent* event)
{
    // A larger parent can uncover more of the stack without moving or resizing it.
    if (watched == m_watchedParent && event->type() == QEvent::Resize) {
        makeItemsInView();
    }
    return QWidget::eventFilter(watched, event);
}

std::pair<int, int> LazyStack::spanInView() const
{
    int first = 0;
    int last = lengthAlong(size());
    QPoint origin; // this stack's origin in the coordinates of the container reached so far
    for (const QWidget* widget = this; !widget->isWindow() && widget->parentWidget() != nullptr;) {
        origin += widget->pos();
        widget = widget->parentWidget();
        // Each container narrows the span: a stack 1000 long, placed at -300 in a container 400
        // long, shows 300 to 700.
        first = std::max(first, -along(origin));
        last = std::min(last, -along(origin) + lengthAlong(widget->size()));
    }
    return {first, last};
}

void LazyStack::placeWidgets()
{
    for (std::size_t index = 0; index < m_widgets.size(); ++index) {
        if (m_widgets[index] != nullptr) {
            m_widgets[index]->setGeometry(frameOf(index));
        }
    }
}

void LazyStack::watchParent()
{
    if (m_watchedParent == parentWidget()) {
        return;
    }
    if (m_watchedParent != nullptr) {
        m_watchedParent->removeEventFilter(this);
    }
    m_watchedParent = parentWidget();
    if (m_watchedParent != nullptr) {
        m_watchedParent->installEventFilter(this);
    }
}
