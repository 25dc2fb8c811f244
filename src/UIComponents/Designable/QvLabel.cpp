#include "UIComponents/Designable/QvLabel.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>

QvLabel::QvLabel(QWidget* parent)
    : QLabel(parent)
{
}

void QvLabel::setInsets(double top, double left, double bottom, double right)
{
    // Contents margins move the text inside, add to the size hint and narrow the wrapping width.
    setContentsMargins(qRound(left), qRound(top), qRound(right), qRound(bottom));
}

namespace {

// Cuts what a widget paints, its text included, to a capsule of half its height, with soft edges.
class CapsuleClip final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap painted = sourcePixmap(Qt::LogicalCoordinates, &offset);
        QImage layer = painted.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates).translated(-offset);
        // Everything outside the capsule goes: the mask covers the whole layer, transparent but for the capsule.
        QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(layer.devicePixelRatio());
        mask.fill(Qt::transparent);
        {
            QPainter capsule(&mask);
            capsule.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
            capsule.fillPath(shape, Qt::black);
        }
        {
            QPainter cut(&layer);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            cut.drawImage(QPointF(0, 0), mask);
        }
        painter->drawImage(offset, layer);
    }
};

} // namespace

void QvLabel::setRounded(bool rounded)
{
    m_isRounded = rounded;
    // The capsule clips the text as well as the background.
    setGraphicsEffect(rounded ? new CapsuleClip(this) : nullptr);
    update();
}

double QvLabel::cornerRadius() const
{
    return m_isRounded ? height() / 2.0 : 0.0;
}

void QvLabel::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QvLabel::paintEvent(QPaintEvent* event)
{
    if (m_backgroundColor.alpha() != 0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), cornerRadius(), cornerRadius());
        painter.fillPath(shape, m_backgroundColor);
    }
    QLabel::paintEvent(event);
}

TopAlignedLabel::TopAlignedLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TopAlignedLabel::setHorizontalAlignment(Qt::Alignment alignment)
{
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}
