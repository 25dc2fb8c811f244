#pragma once

#include "UIComponents/Carousel/UPCarouselFlowLayout.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// A one-line scrolling view of items laid out by an UPCarouselFlowLayout. It draws each item through the
// owner's painter at the item's scale and alpha, the centred item on top; a drag or a wheel turn scrolls
// it, and it comes to rest where the layout says (a wheel or touchpad gesture once it ends). A press that stops a glide
// holds the content where it is; releasing it without a drag lets it come to rest as well, never between two items.
class CarouselView final : public QWidget {
    Q_OBJECT

public:
    // Draws item `index` into `rect` (the item's untransformed size, centred on the origin).
    using ItemPainter = std::function<void(QPainter& painter, int index, const QRectF& rect)>;
    // How long a scroll takes to glide to its resting point (before AnimationTiming's factor).
    static constexpr int settleDurationMs = 300;
    // A wheel that tells no gesture phases has ended its turn after this long without a step.
    static constexpr int wheelRestMs = 150;
    // A pointer that has not moved for this long before it lifts is held still: it has no speed, so the
    // drag does not fling. A moving pointer reports far more often.
    static constexpr int heldStillMs = 50;

    explicit CarouselView(QWidget* parent = nullptr);

    UPCarouselFlowLayout& layout() { return m_layout; }
    void setNumberOfItems(int count);
    void setItemPainter(ItemPainter painter);

    QPointF contentOffset() const { return m_collectionView.contentOffset; }
    // At rest, after the owner gave the layout another item size, the item that was at rest stays centred
    // whatever offset is asked for: the offset of one item size is between two items of another.
    void setContentOffset(QPointF offset);
    // Scrolls so that the item is centred.
    void scrollToItem(int index, bool animated);
    // The item nearest to the middle of the view; -1 without items.
    int centeredItem() const;

signals:
    // A scroll came to rest: the end of a glide after a drag, a wheel turn or an animated scroll to an
    // item, whether or not the centred item changed.
    void didEndScrolling();
    // An item was tapped (a left press and release on it) while the view was at rest.
    void itemSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double mainAxis(QPointF point) const;
    // The item drawn at a point of the view; -1 where there is none.
    int itemAt(QPointF position) const;
    QPointF clamped(QPointF offset) const;
    void settle(QPointF proposedOffset);
    void glideTo(QPointF offset);
    void scrollTo(QPointF offset);
    bool isAtRest() const;
    void rememberRestingItem();
    // Centres the item that was at rest again when the layout's item size changed since.
    void keepRestingItem();

    CarouselCollectionView m_collectionView;
    UPCarouselFlowLayout m_layout;
    ItemPainter m_itemPainter;
    QVariantAnimation m_glide;
    QTimer m_wheelEnd;
    QPointF m_pressPosition;
    QPointF m_pressOffset;
    QPointF m_lastPosition;
    QElapsedTimer m_sinceLastMove;
    double m_velocityPointsPerMs = 0;
    int m_pressedItem = -1;
    // The item the carousel last came to rest on, and the item size it rested with.
    int m_restingItem = -1;
    QSizeF m_restingItemSize;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_pressStoppedGlide = false;
};
