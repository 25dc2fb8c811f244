/*
 * Draws a round button whose label grows while it is held down. Press and release each retarget
 * one animation; its steps store the new scale and ask for a repaint, and painting reads that
 * scale. After construction only the animation writes the scale, so the drawing and labelScale()
 * agree.
 */
#include "UIComponents/Styles/GrowingCircleButton.h"

#include <QPainter>
#include <QPainterPath>

GrowingCircleButton::GrowingCircleButton(GrowingCircleButtonStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setFixedSize(GrowingCircleButtonStyle::side, GrowingCircleButtonStyle::side);
    m_scaleAnimation.setDuration(GrowingCircleButtonStyle::scaleDurationMs);
    m_scaleAnimation.setEasingCurve(GrowingCircleButtonStyle::easing());
    connect(&m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_labelScale = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animateTo(GrowingCircleButtonStyle::scale(true)); });
    connect(this, &QAbstractButton::released, this, [this] { animateTo(GrowingCircleButtonStyle::scale(false)); });
}

QSize GrowingCircleButton::sizeHint() const
{
    return QSize(GrowingCircleButtonStyle::side, GrowingCircleButtonStyle::side);
}

void GrowingCircleButton::animateTo(double scale)
{
    // A change of the pressed state midway continues from the current scale.
    m_scaleAnimation.stop();
    m_scaleAnimation.setStartValue(m_labelScale);
    m_scaleAnimation.setEndValue(scale);
    m_scaleAnimation.start();
}

void GrowingCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.setClipPath(circle);
    painter.fillPath(circle, m_style.backgroundColor());
    // The origin moves to the middle before scaling, so the label grows about its centre. The clip
    // was set earlier, in unscaled coordinates, and so does not grow with it.
    painter.translate(QRectF(rect()).center());
    painter.scale(m_labelScale, m_labelScale);
    const QSize label = iconSize();
    const QRect target(QPoint(-label.width() / 2, -label.height() / 2), label);
    if (!icon().isNull()) {
        icon().paint(&painter, target);
    } else {
        // QRect's centre rounds down: for 60 x 60 it is (29, 29), so the text rectangle starts at
        // (-29, -29).
        painter.drawText(rect().translated(-rect().center()), Qt::AlignCenter, text());
    }
}
