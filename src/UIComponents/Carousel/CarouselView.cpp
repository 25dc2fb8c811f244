#include "UIComponents/Carousel/CarouselView.h"

#include "UIComponents/Framework/AnimationTiming.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {
// A press that moves less than this is a tap.
constexpr double tapSlopPoints = 6;
} // namespace

CarouselView::CarouselView(QWidget* parent)
    : QWidget(parent)
{
    m_layout.collectionView = &m_collectionView;
    m_glide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_glide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scrollTo(value.toPointF()); });
    // A glide stopped by a press does not finish: the scroll goes on under the finger.
    connect(&m_glide, &QVariantAnimation::finished, this, [this] {
        rememberRestingItem();
        emit didEndScrolling();
    });
    m_wheelEnd.setSingleShot(true);
    connect(&m_wheelEnd, &QTimer::timeout, this, [this] { settle(m_collectionView.contentOffset); });
}

void CarouselView::setNumberOfItems(int count)
{
    m_collectionView.numberOfItems = std::max(0, count);
    scrollTo(m_collectionView.contentOffset);
    rememberRestingItem();
}

void CarouselView::setItemPainter(ItemPainter painter)
{
    m_itemPainter = std::move(painter);
    update();
}

void CarouselView::setContentOffset(QPointF offset)
{
    scrollTo(offset);
    keepRestingItem();
}

void CarouselView::scrollTo(QPointF offset)
{
    m_collectionView.contentOffset = clamped(offset);
    // Every step of a scroll changes every item's scale and alpha.
    update();
}

bool CarouselView::isAtRest() const
{
    return !m_pressed && m_glide.state() != QAbstractAnimation::Running && !m_wheelEnd.isActive();
}

void CarouselView::rememberRestingItem()
{
    m_restingItem = centeredItem();
    m_restingItemSize = m_layout.itemSize;
}

void CarouselView::keepRestingItem()
{
    if (!isAtRest() || m_restingItem < 0 || m_layout.itemSize == m_restingItemSize) {
        return;
    }
    m_layout.prepare();
    const int item = m_restingItem;
    scrollToItem(item, false);
    m_restingItem = item;
    m_restingItemSize = m_layout.itemSize;
}

double CarouselView::mainAxis(QPointF point) const
{
    return m_layout.scrollDirection == ScrollDirection::horizontal ? point.x() : point.y();
}

QPointF CarouselView::clamped(QPointF offset) const
{
    const QSizeF content = m_layout.contentSize();
    const QSizeF bounds = m_collectionView.boundsSize;
    return QPointF(std::clamp(offset.x(), 0.0, std::max(0.0, content.width() - bounds.width())),
                   std::clamp(offset.y(), 0.0, std::max(0.0, content.height() - bounds.height())));
}

int CarouselView::centeredItem() const
{
    const auto items = m_layout.layoutAttributesForElements(m_collectionView.bounds());
    const double middle =
        mainAxis(m_collectionView.contentOffset) +
        mainAxis(QPointF(m_collectionView.boundsSize.width(), m_collectionView.boundsSize.height())) / 2;
    const auto nearest = std::ranges::min_element(items, {}, [&](const CarouselItemAttributes& attributes) {
        return std::abs(mainAxis(attributes.center) - middle);
    });
    return nearest == items.end() ? -1 : nearest->index;
}

void CarouselView::scrollToItem(int index, bool animated)
{
    if (index < 0 || index >= m_collectionView.numberOfItems) {
        return;
    }
    const auto attributes = m_layout.layoutAttributesForElements(QRectF(QPointF(), m_layout.contentSize()));
    const auto item = std::ranges::find(attributes, index, &CarouselItemAttributes::index);
    if (item == attributes.end()) {
        return;
    }
    const QPointF centred = item->center - QPointF(width() / 2.0, height() / 2.0);
    const QPointF target = m_layout.scrollDirection == ScrollDirection::horizontal
                               ? QPointF(centred.x(), m_collectionView.contentOffset.y())
                               : QPointF(m_collectionView.contentOffset.x(), centred.y());
    if (animated) {
        glideTo(target);
    } else {
        scrollTo(target);
        rememberRestingItem();
    }
}

void CarouselView::settle(QPointF proposedOffset)
{
    glideTo(m_layout.targetContentOffset(clamped(proposedOffset)));
}

void CarouselView::glideTo(QPointF offset)
{
    m_glide.stop();
    m_glide.setDuration(static_cast<int>(AnimationTiming::scaled(std::chrono::milliseconds(settleDurationMs)).count()));
    m_glide.setStartValue(m_collectionView.contentOffset);
    m_glide.setEndValue(clamped(offset));
    m_glide.start();
}

void CarouselView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The items move with the new insets: the one that was centred stays centred.
    const int centred = centeredItem();
    m_collectionView.boundsSize = QSizeF(size());
    m_layout.prepare();
    if (centred >= 0 && m_glide.state() != QAbstractAnimation::Running && !m_dragging) {
        scrollToItem(centred, false);
    } else {
        scrollTo(m_collectionView.contentOffset);
    }
}

void CarouselView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Laid out again while it was covered, it shows at rest on an item.
    keepRestingItem();
}

void CarouselView::paintEvent(QPaintEvent*)
{
    if (!m_itemPainter) {
        return;
    }
    m_layout.prepare();
    keepRestingItem();
    auto items = m_layout.layoutAttributesForElements(m_collectionView.bounds());
    // The centred item has the highest z-index and is drawn last, over its neighbours.
    std::ranges::stable_sort(items, {}, &CarouselItemAttributes::zIndex);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const CarouselItemAttributes& item : items) {
        painter.save();
        painter.translate(item.center - m_collectionView.contentOffset);
        painter.scale(item.scale, item.scale);
        painter.setOpacity(item.alpha);
        m_itemPainter(painter, item.index, QRectF(QPointF(-item.size.width() / 2, -item.size.height() / 2), item.size));
        painter.restore();
    }
}

int CarouselView::itemAt(QPointF position) const
{
    const QPointF point = position + m_collectionView.contentOffset;
    for (const CarouselItemAttributes& item : m_layout.layoutAttributesForElements(m_collectionView.bounds())) {
        if (item.frame().contains(point)) {
            return item.index;
        }
    }
    return -1;
}

void CarouselView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button touches, as a finger does.
    m_pressed = event->button() == Qt::LeftButton;
    if (!m_pressed) {
        return;
    }
    m_wheelEnd.stop();
    m_pressStoppedGlide = m_glide.state() == QAbstractAnimation::Running;
    m_glide.stop();
    m_dragging = false;
    m_pressPosition = event->position();
    m_lastPosition = event->position();
    m_pressOffset = m_collectionView.contentOffset;
    m_pressedItem = itemAt(event->position());
    m_velocityPointsPerMs = 0;
    m_sinceLastMove.start();
}

void CarouselView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    if (!m_dragging && std::abs(mainAxis(event->position() - m_pressPosition)) < tapSlopPoints) {
        return;
    }
    m_dragging = true;
    const double elapsedMs = std::max<qint64>(1, m_sinceLastMove.restart());
    // The content follows the finger: moving it right scrolls towards the start.
    m_velocityPointsPerMs = -mainAxis(event->position() - m_lastPosition) / elapsedMs;
    m_lastPosition = event->position();
    const QPointF moved = event->position() - m_pressPosition;
    const QPointF delta =
        m_layout.scrollDirection == ScrollDirection::horizontal ? QPointF(moved.x(), 0) : QPointF(0, moved.y());
    scrollTo(m_pressOffset - delta);
}

void CarouselView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !std::exchange(m_pressed, false)) {
        return;
    }
    if (!m_dragging && m_pressStoppedGlide) {
        // The press only stopped the scroll, which now comes to rest from where it was held.
        settle(m_collectionView.contentOffset);
        return;
    }
    if (!m_dragging) {
        // A tap begins and ends on the same item.
        if (m_pressedItem >= 0 && itemAt(event->position()) == m_pressedItem) {
            emit itemSelected(m_pressedItem);
        }
        return;
    }
    m_dragging = false;
    const double velocity = m_sinceLastMove.elapsed() > heldStillMs ? 0.0 : m_velocityPointsPerMs;
    // Where the scroll would coast to at this deceleration rate.
    const double rate = m_collectionView.decelerationRate;
    const double coast = velocity * rate / (1 - rate);
    const QPointF proposed =
        m_collectionView.contentOffset +
        (m_layout.scrollDirection == ScrollDirection::horizontal ? QPointF(coast, 0) : QPointF(0, coast));
    settle(proposed);
}

void CarouselView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_pressed) {
        return;
    }
    // A touchpad tells how far the fingers moved in points; a wheel tells its turn in eighths of a degree,
    // 120 to a notch, and one notch moves by one item. Either moves the content by as much, the larger axis
    // along the carousel's, and the small steps add up.
    const QPointF pixels = event->pixelDelta();
    const QPointF angle = event->angleDelta();
    const auto along = [](QPointF delta) { return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y(); };
    const double itemStep =
        mainAxis(QPointF(m_layout.itemSize.width(), m_layout.itemSize.height())) + m_layout.minimumLineSpacing;
    const double distance = !pixels.isNull() ? -along(pixels) : -along(angle) / 120.0 * itemStep;
    if (distance != 0) {
        // A glide under way (the last wheel gesture settling) ends where the new scroll starts from.
        const QPointF from = m_glide.state() == QAbstractAnimation::Running ? m_glide.endValue().toPointF()
                                                                            : m_collectionView.contentOffset;
        m_glide.stop();
        scrollTo(from + (m_layout.scrollDirection == ScrollDirection::horizontal ? QPointF(distance, 0)
                                                                                 : QPointF(0, distance)));
    }
    // The gesture's end lets the content come to rest: a touchpad says when the fingers lift, a plain wheel
    // only stops turning.
    switch (event->phase()) {
    case Qt::ScrollEnd:
        m_wheelEnd.stop();
        settle(m_collectionView.contentOffset);
        break;
    case Qt::ScrollBegin:
    case Qt::ScrollUpdate:
        m_wheelEnd.stop();
        break;
    case Qt::NoScrollPhase:
    case Qt::ScrollMomentum:
        m_wheelEnd.start(AnimationTiming::scaled(std::chrono::milliseconds(wheelRestMs)));
        break;
    }
}
