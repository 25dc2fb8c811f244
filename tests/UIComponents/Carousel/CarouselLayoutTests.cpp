/*
 * Checks the carousel's geometry as plain arithmetic, with a simple view object in place of a
 * widget. A test sets the view's size and the layout's settings, calls prepare() to derive insets
 * and line spacing, and then asks for item attributes or a resting offset. prepare() has to come
 * first, because those answers build on the values it derives. With 200 wide items in a 300 wide
 * view and no spacing, item i is centred at offset 200 i, which most of the numbers below rest on.
 */
#include "Support/CaseName.h"
#include "UIComponents/Carousel/UPCarouselFlowLayout.h"

#include <gtest/gtest.h>

namespace CarouselLayoutTests {
namespace {

// Ties a layout to its view. The layout keeps a bare pointer to the sibling member, so a copy of
// this struct would still point at the original's view. The view is declared first and so outlives
// the layout.
struct Carousel {
    explicit Carousel(QSizeF bounds, QSizeF itemSize, int items = 5)
    {
        view.boundsSize = bounds;
        view.numberOfItems = items;
        layout.collectionView = &view;
        layout.itemSize = itemSize;
        layout.scrollDirection = ScrollDirection::horizontal;
    }
    CarouselCollectionView view;
    UPCarouselFlowLayout layout;
};

struct SpacingCase {
    UPCarouselFlowLayoutSpacingMode mode;
    ScrollDirection direction;
    // In QMarginsF order: left, top, right, bottom.
    QMarginsF expectedInset;
    double expectedLineSpacing;
};

class CarouselSpacingTest : public testing::TestWithParam<SpacingCase> {};

TEST_P(CarouselSpacingTest, InsetsCentreTheEndItemsAndSpacingFollowsTheMode)
{
    // The insets are half of the space left over: (300 - 200) / 2 = 50 at the sides, (200 - 180) /
    // 2 = 10 above and below.
    Carousel carousel({300, 200}, {200, 180});
    carousel.layout.spacingMode = GetParam().mode;
    carousel.layout.scrollDirection = GetParam().direction;

    carousel.layout.prepare();

    EXPECT_EQ(carousel.layout.sectionInset, GetParam().expectedInset);
    EXPECT_DOUBLE_EQ(carousel.layout.minimumLineSpacing, GetParam().expectedLineSpacing);
    EXPECT_EQ(carousel.view.decelerationRate, CarouselCollectionView::fastDecelerationRate);
}

// Fixed spacing subtracts the gap that shrinking a side item opens: 40 - 40 = 0. Overlap starts
// from the inset along the scroll direction and subtracts the overlap and that gap: 50 - (20 + 40)
// = -10 horizontally, 10 - (20 + 36) = -46 vertically.
INSTANTIATE_TEST_SUITE_P(
    Modes, CarouselSpacingTest,
    testing::Values(
        // scaledItemOffset = (200 - 120) / 2 = 40.
        SpacingCase{UPCarouselFlowLayoutSpacingMode::fixed(40), ScrollDirection::horizontal, {50, 10, 50, 10}, 0},
        SpacingCase{UPCarouselFlowLayoutSpacingMode::overlap(20), ScrollDirection::horizontal, {50, 10, 50, 10}, -10},
        // Vertically the side is the height: scaledItemOffset 36, inset 10.
        SpacingCase{UPCarouselFlowLayoutSpacingMode::overlap(20), ScrollDirection::vertical, {50, 10, 50, 10}, -46}),
    [](const auto& testInfo) {
        const SpacingCase& row = testInfo.param;
        return std::string(row.mode.kind == UPCarouselFlowLayoutSpacingMode::Kind::fixed ? "fixed" : "overlap") +
               (row.direction == ScrollDirection::horizontal ? "Horizontally" : "Vertically");
    });

struct TransformCase {
    double stepsFromCentre;
    double expectedAlpha;
    double expectedScale;
    int expectedZIndex;
    double expectedShift;
};

class CarouselTransformTest : public testing::TestWithParam<TransformCase> {};

TEST_P(CarouselTransformTest, ScalesFadesAndShiftsByDistanceFromTheMiddle)
{
    // The parent carousels' settings.
    Carousel carousel({300, 200}, {200, 180});
    carousel.layout.sideItemScale = 0.8;
    carousel.layout.sideItemAlpha = 0.5;
    carousel.layout.sideItemShift = 30;
    carousel.layout.spacingMode = UPCarouselFlowLayoutSpacingMode::fixed(20);
    carousel.layout.prepare();
    // At scale 0.8 the gap is (200 - 160) / 2 = 20, so the fixed spacing of 20 leaves a line
    // spacing of 0 and a step of 200.
    const double step = 200 + carousel.layout.minimumLineSpacing;
    // Item 2 is centred at offset 2 steps; moving the offset moves item 2 away from the middle.
    carousel.view.contentOffset = QPointF(2 * step + GetParam().stepsFromCentre * step, 0);

    // The rectangle spans the whole content, so item 2 is found however far the offset has moved
    // from it.
    const auto items = carousel.layout.layoutAttributesForElements(QRectF(QPointF(), carousel.layout.contentSize()));
    const auto item = std::ranges::find(items, 2, &CarouselItemAttributes::index);

    ASSERT_NE(item, items.end());
    EXPECT_NEAR(item->alpha, GetParam().expectedAlpha, 1e-9);
    EXPECT_NEAR(item->scale, GetParam().expectedScale, 1e-9);
    EXPECT_EQ(item->zIndex, GetParam().expectedZIndex);
    // The unshifted centre is the top inset of 10 plus half of the item height of 180.
    EXPECT_NEAR(item->center.y(), 10 + 90 + GetParam().expectedShift, 1e-9);
}

// Half a step away the values are halfway: alpha 0.75, scale 0.9, shift 15. The z index is ten
// times alpha with the fraction dropped, so 7.5 gives 7. Beyond one step nothing changes further,
// and -1.7 gives the same result as 1.
INSTANTIATE_TEST_SUITE_P(Steps, CarouselTransformTest,
                         testing::Values(TransformCase{0, 1, 1, 10, 0}, TransformCase{0.5, 0.75, 0.9, 7, 15},
                                         TransformCase{1, 0.5, 0.8, 5, 30}, TransformCase{-1.7, 0.5, 0.8, 5, 30}),
                         [](const auto& testInfo) {
                             // Test names can't hold a minus sign or a point, so -1.7 has to be
                             // converted first.
                             return caseName(testInfo.param.stepsFromCentre) + "StepsFromCentre";
                         });

TEST(CarouselLayout, ComesToRestWithTheNearerItemCentred)
{
    Carousel carousel({300, 200}, {200, 180});
    carousel.layout.prepare();
    // Items 200 wide, no spacing: item i is centred at offset 200 i.
    carousel.view.contentOffset = QPointF(200, 0);

    struct Case {
        double proposedX;
        double expectedX;
    };
    // At a proposed 280 the view's middle is at 430, 80 from item 1 and 120 from item 2, so it
    // rests at 200; at 310 item 2 is nearer. The 7 shows that the offset across the scroll
    // direction passes through untouched.
    for (const Case& fling : {Case{280, 200}, Case{310, 400}, Case{199.5, 200}, Case{90, 0}}) {
        const QPointF target = carousel.layout.targetContentOffset(QPointF(fling.proposedX, 7));
        EXPECT_EQ(target, QPointF(fling.expectedX, 7)) << fling.proposedX;
    }
    // Exactly between two items the first listed wins.
    EXPECT_EQ(carousel.layout.targetContentOffset(QPointF(300, 0)), QPointF(200, 0));

    // With paging on, the proposed offset is returned as it is, even between two items.
    carousel.view.isPagingEnabled = true;
    EXPECT_EQ(carousel.layout.targetContentOffset(QPointF(310, 0)), QPointF(310, 0));
}

TEST(CarouselLayout, RecomputesOnlyWhenBoundsSizeOrDirectionChange)
{
    Carousel carousel({300, 200}, {200, 180});
    carousel.layout.prepare();
    // A marker that no calculation here would yield: if it survives prepare(), nothing was
    // recomputed.
    carousel.layout.sectionInset = QMarginsF(1, 2, 3, 4);

    carousel.view.contentOffset = QPointF(120, 0);
    carousel.layout.prepare();
    EXPECT_EQ(carousel.layout.sectionInset, QMarginsF(1, 2, 3, 4));

    // A rotation.
    carousel.view.boundsSize = QSizeF(200, 300);
    carousel.layout.prepare();
    // Worked out afresh for the turned view: (200 - 200) / 2 = 0 and (300 - 180) / 2 = 60.
    EXPECT_EQ(carousel.layout.sectionInset, QMarginsF(0, 60, 0, 60));
    EXPECT_EQ(carousel.layout.state().size, QSizeF(200, 300));

    // A layout without a view must cope: prepare() leaves its state at the default size, and no
    // attributes come back.
    UPCarouselFlowLayout detached;
    detached.prepare();
    EXPECT_EQ(detached.state().size, QSizeF());
    EXPECT_TRUE(detached.layoutAttributesForElements(QRectF(0, 0, 1000, 1000)).empty());
}

} // namespace
} // namespace CarouselLayoutTests
