#include "UIComponents/Carousel/CarouselView.h"

#include "UIComponents/Framework/AnimationTiming.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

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
            [this](const QVariant& value) { setContentOffset(value.toPointF()); });
    // A glide stopped by a press does not finish: the scroll goes on under the finger.
    connect(&m_glide, &QVariantAnimation::finished, this, &CarouselView::didEndScrolling);
}

void CarouselView::setNumberOfItems(int count)
{
    m_collectionView.numberOfItems = std::max(0, count);
    setContentOffset(m_collectionView.contentOffset);
}

void CarouselView::setItemPainter(ItemPainter painter)
{
    m_itemPainter = std::move(painter);
    update();
}

void CarouselView::setContentOffset(QPointF offset)
{
    m_collectionView.contentOffset = clamped(offset);
    // Every step of a scroll changes every item's scale and alpha.
    update();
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
        setContentOffset(target);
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
    m_collectionView.boundsSize = QSizeF(size());
    m_layout.prepare();
    setContentOffset(m_collectionView.contentOffset);
}

void CarouselView::paintEvent(QPaintEvent*)
{
    if (!m_itemPainter) {
        return;
    }
    m_layout.prepare();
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

void CarouselView::mousePressEvent(QMouseEvent* event)
{
    m_pressStoppedGlide = m_glide.state() == QAbstractAnimation::Running;
    m_glide.stop();
    m_dragging = false;
    m_pressPosition = event->position();
    m_lastPosition = event->position();
    m_pressOffset = m_collectionView.contentOffset;
    m_velocityPointsPerMs = 0;
    m_sinceLastMove.start();
}

void CarouselView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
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
    setContentOffset(m_pressOffset - delta);
}

void CarouselView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging && m_pressStoppedGlide) {
        // The press only stopped the scroll, which now comes to rest from where it was held.
        settle(m_collectionView.contentOffset);
        return;
    }
    if (!m_dragging) {
        const QPointF point = event->position() + m_collectionView.contentOffset;
        for (const CarouselItemAttributes& item : m_layout.layoutAttributesForElements(m_collectionView.bounds())) {
            if (item.frame().contains(point)) {
                emit itemSelected(item.index);
                break;
            }
        }
        return;
    }
    m_dragging = false;
    // Where the scroll would coast to at this deceleration rate.
    const double rate = m_collectionView.decelerationRate;
    const double coast = m_velocityPointsPerMs * rate / (1 - rate);
    const QPointF proposed =
        m_collectionView.contentOffset +
        (m_layout.scrollDirection == ScrollDirection::horizontal ? QPointF(coast, 0) : QPointF(0, coast));
    settle(proposed);
}

void CarouselView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const double steps = (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y()) / 120.0;
    const double side = mainAxis(QPointF(m_layout.itemSize.width(), m_layout.itemSize.height()));
    // One notch moves by one item.
    const double distance = -steps * (side + m_layout.minimumLineSpacing);
    const QPointF from =
        m_glide.state() == QAbstractAnimation::Running ? m_glide.endValue().toPointF() : m_collectionView.contentOffset;
    settle(from +
           (m_layout.scrollDirection == ScrollDirection::horizontal ? QPointF(distance, 0) : QPointF(0, distance)));
    event->accept();
}
