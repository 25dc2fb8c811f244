#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

enum class ScrollDirection { vertical, horizontal };

// How far apart a side item sits from the centre item.
struct UPCarouselFlowLayoutSpacingMode {
    enum class Kind { fixed, overlap };

    // `spacing` points between a side item, as drawn, and the centre item.
    static UPCarouselFlowLayoutSpacingMode fixed(double spacing) { return {Kind::fixed, spacing}; }
    // `visibleOffset` points of a side item stay visible beside the centre item.
    static UPCarouselFlowLayoutSpacingMode overlap(double visibleOffset) { return {Kind::overlap, visibleOffset}; }

    Kind kind;
    double value;
};

// What the layout reads of the scrolling view it lays out, kept up to date by that view.
struct CarouselCollectionView {
    // The platform's deceleration rates: the share of the speed kept per millisecond.
    static constexpr double normalDecelerationRate = 0.998;
    static constexpr double fastDecelerationRate = 0.99;

    QSizeF boundsSize;
    QPointF contentOffset;
    int numberOfItems = 0;
    bool isPagingEnabled = false;
    double decelerationRate = normalDecelerationRate;

    QRectF bounds() const { return QRectF(contentOffset, boundsSize); }
};

// Where one item is drawn: its untransformed centre and size, and the carousel's effect on it.
struct CarouselItemAttributes {
    int index = 0;
    QPointF center;
    QSizeF size;
    double alpha = 1;
    // Scales x and y around the centre; z stays 1.
    double scale = 1;
    int zIndex = 0;

    QRectF frame() const { return QRectF(center - QPointF(size.width() / 2, size.height() / 2), size); }
};

// A one-line flow layout that shows the centred item in full and its neighbours smaller, fainter and
// shifted, and always comes to rest with an item centred. Insets and spacing derive from the view's
// bounds and the item size; they are computed again when the bounds size or the direction changes.
class UPCarouselFlowLayout {
public:
    double sideItemScale = 0.6;
    double sideItemAlpha = 0.6;
    double sideItemShift = 0;
    UPCarouselFlowLayoutSpacingMode spacingMode = UPCarouselFlowLayoutSpacingMode::fixed(40);

    // The flow layout's own properties.
    QSizeF itemSize{50, 50};
    ScrollDirection scrollDirection = ScrollDirection::vertical;
    QMarginsF sectionInset;
    double minimumLineSpacing = 10;

    // The view laid out; the layout does nothing without one.
    CarouselCollectionView* collectionView = nullptr;

    struct State {
        QSizeF size;
        ScrollDirection direction = ScrollDirection::horizontal;
        bool operator==(const State&) const = default;
    };
    const State& state() const { return m_state; }

    // Called by the view before it lays out: recomputes insets and spacing when the bounds size or the
    // direction changed since the last time.
    void prepare();
    void updateLayout();

    // The whole scrollable size of the items with their insets.
    QSizeF contentSize() const;
    // The transformed attributes of the items whose frames meet `rect`, in item order.
    std::vector<CarouselItemAttributes> layoutAttributesForElements(const QRectF& rect) const;
    // Where a scroll that would end at `proposedContentOffset` comes to rest: the item nearest to the middle
    // is centred. The velocity plays no part beyond the proposed offset.
    QPointF targetContentOffset(QPointF proposedContentOffset) const;

private:
    bool isHorizontal() const { return scrollDirection == ScrollDirection::horizontal; }
    double side() const { return isHorizontal() ? itemSize.width() : itemSize.height(); }
    CarouselItemAttributes untransformedAttributes(int index) const;
    void transform(CarouselItemAttributes& attributes) const;

    State m_state;
};
