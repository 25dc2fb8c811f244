/*
 * Places the items of a one-line carousel and derives each item's look from its distance to the
 * middle of the view. prepare() has to run before the geometry is read, because updateLayout()
 * fills the sectionInset and minimumLineSpacing the other methods build on. Positions are first
 * computed in content coordinates without any effect; transform() then reads the current
 * contentOffset, so its results hold for one scroll position only. targetContentOffset() picks its
 * resting place from those same attributes.
 */
#include "UIComponents/Carousel/UPCarouselFlowLayout.h"

#include <algorithm>
#include <cmath>

// The remembered state holds just the bounds size and the direction. After a change of itemSize,
// sideItemScale or spacingMode alone this returns early, so updateLayout() must be called
// directly.
void UPCarouselFlowLayout::prepare()
{
    if (collectionView == nullptr) {
        return;
    }
    const State current{collectionView->boundsSize, scrollDirection};
    if (current == m_state) {
        return;
    }
    if (collectionView->decelerationRate != CarouselCollectionView::fastDecelerationRate) {
        collectionView->decelerationRate = CarouselCollectionView::fastDecelerationRate;
    }
    updateLayout();
    m_state = current;
}

void UPCarouselFlowLayout::updateLayout()
{
    if (collectionView == nullptr) {
        return;
    }
    const double yInset = (collectionView->boundsSize.height() - itemSize.height()) / 2;
    const double xInset = (collectionView->boundsSize.width() - itemSize.width()) / 2;
    // The first and the last item can be centred.
    sectionInset = QMarginsF(xInset, yInset, xInset, yInset);

    // Shrinking around its centre pulls a side item's edge back by this much, so the layout gap is
    // reduced to make up for it. With side 100, scale 0.6 and a fixed spacing of 40, the edge
    // recedes 20 and the line spacing becomes 20, which draws as a gap of 40.
    const double scaledItemOffset = (side() - side() * sideItemScale) / 2;
    switch (spacingMode.kind) {
    case UPCarouselFlowLayoutSpacingMode::Kind::fixed:
        minimumLineSpacing = spacingMode.value - scaledItemOffset;
        break;
    case UPCarouselFlowLayoutSpacingMode::Kind::overlap:
        minimumLineSpacing = (isHorizontal() ? xInset : yInset) - (spacingMode.value + scaledItemOffset);
        break;
    }
}

QSizeF UPCarouselFlowLayout::contentSize() const
{
    const int count = collectionView == nullptr ? 0 : collectionView->numberOfItems;
    // There is one gap fewer than items, and the max keeps an empty carousel from getting a
    // negative gap.
    const double items = count * side() + std::max(0, count - 1) * minimumLineSpacing;
    if (isHorizontal()) {
        return {sectionInset.left() + items + sectionInset.right(),
                sectionInset.top() + itemSize.height() + sectionInset.bottom()};
    }
    return {sectionInset.left() + itemSize.width() + sectionInset.right(),
            sectionInset.top() + items + sectionInset.bottom()};
}

CarouselItemAttributes UPCarouselFlowLayout::untransformedAttributes(int index) const
{
    const double along = index * (side() + minimumLineSpacing) + side() / 2;
    const QPointF center = isHorizontal()
                               ? QPointF(sectionInset.left() + along, sectionInset.top() + itemSize.height() / 2)
                               : QPointF(sectionInset.left() + itemSize.width() / 2, sectionInset.top() + along);
    return CarouselItemAttributes{.index = index, .center = center, .size = itemSize};
}

void UPCarouselFlowLayout::transform(CarouselItemAttributes& attributes) const
{
    if (collectionView == nullptr) {
        return;
    }
    const double collectionCenter =
        (isHorizontal() ? collectionView->boundsSize.width() : collectionView->boundsSize.height()) / 2;
    const double offset = isHorizontal() ? collectionView->contentOffset.x() : collectionView->contentOffset.y();
    const double normalizedCenter = (isHorizontal() ? attributes.center.x() : attributes.center.y()) - offset;

    const double maxDistance = side() + minimumLineSpacing;
    // One item step away the effect is complete, and the cap holds it there for items further out.
    // With a step of 120, an item 60 from the middle has ratio 0.5, so a side scale of 0.6 gives
    // it a scale of 0.8.
    const double distance = std::min(std::abs(collectionCenter - normalizedCenter), maxDistance);
    const double ratio = (maxDistance - distance) / maxDistance;

    attributes.alpha = ratio * (1 - sideItemAlpha) + sideItemAlpha;
    attributes.scale = ratio * (1 - sideItemScale) + sideItemScale;
    attributes.zIndex = static_cast<int>(attributes.alpha * 10);
    const double shift = (1 - ratio) * sideItemShift;
    if (isHorizontal()) {
        attributes.center.ry() += shift;
    } else {
        attributes.center.rx() += shift;
    }
}

std::vector<CarouselItemAttributes> UPCarouselFlowLayout::layoutAttributesForElements(const QRectF& rect) const
{
    std::vector<CarouselItemAttributes> result;
    if (collectionView == nullptr) {
        return result;
    }
    for (int index = 0; index < collectionView->numberOfItems; ++index) {
        CarouselItemAttributes attributes = untransformedAttributes(index);
        // The test uses the full-size frame, before scaling and shifting, so an item can be
        // included although its drawn picture lies outside the rect.
        if (attributes.frame().intersects(rect)) {
            transform(attributes);
            result.push_back(attributes);
        }
    }
    return result;
}

QPointF UPCarouselFlowLayout::targetContentOffset(QPointF proposedContentOffset) const
{
    if (collectionView == nullptr || collectionView->isPagingEnabled) {
        return proposedContentOffset;
    }
    const double midSide =
        (isHorizontal() ? collectionView->boundsSize.width() : collectionView->boundsSize.height()) / 2;
    const double target = (isHorizontal() ? proposedContentOffset.x() : proposedContentOffset.y()) + midSide;
    const auto mainAxis = [this](const CarouselItemAttributes& attributes) {
        return isHorizontal() ? attributes.center.x() : attributes.center.y();
    };

    // Candidates come from the current bounds, not the proposed ones, so a long fling rests on an
    // item that is visible now. The sort is stable, so of two equally near items the lower index
    // wins.
    std::vector<CarouselItemAttributes> candidates = layoutAttributesForElements(collectionView->bounds());
    std::ranges::stable_sort(candidates, {}, [&](const CarouselItemAttributes& attributes) {
        return std::abs(mainAxis(attributes) - target);
    });
    const double closest = candidates.empty() ? 0 : mainAxis(candidates.front());
    // Rounds down to a whole point. With a view 300 wide and centres at 150, 270 and 390, a
    // proposed offset of 100 aims at 250, picks 270 and rests at 120.
    const double resting = std::floor(closest - midSide);
    return isHorizontal() ? QPointF(resting, proposedContentOffset.y()) : QPointF(proposedContentOffset.x(), resting);
}
