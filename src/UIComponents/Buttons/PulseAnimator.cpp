/*
 * Draws a rounded shape that grows and fades with each loop of an animation running from 0 to 1.
 * Every animation step stores its progress and asks for a repaint, and painting derives both scale
 * and opacity from that progress. Starting and stopping go through the main queue, while placing
 * and colouring take effect at once.
 */
#include "UIComponents/Buttons/PulseAnimator.h"

#include "Platform/Foundation/Dispatch.h"
#include "UIComponents/Framework/AnimationTiming.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {
// Reached at progress 1. place() sizes the widget by the same factors, so the last frame still
// fits inside it.
constexpr double maximumScaleX = 1.1;
constexpr double maximumScaleY = 1.5;
} // namespace

PulseAnimator::PulseAnimator(float numberOfPulse, QPointF position, double durationSeconds, QSizeF size,
                             double cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_numberOfPulse(numberOfPulse)
    , m_durationSeconds(durationSeconds)
    , m_animation(new QVariantAnimation(this))
{
    // Clicks go through to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    place(position, size, cornerRadius);

    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(static_cast<int>(AnimationTiming::seconds(durationSeconds).count()));
    // Infinity becomes Qt's endless loop, -1. Other counts lose their fraction and are at least
    // one: 2.7 gives 2 pulses, 0.5 gives 1.
    m_animation->setLoopCount(std::isinf(numberOfPulse) ? -1 : std::max(1, static_cast<int>(numberOfPulse)));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
    // Reached only when a finite count runs out: Qt does not emit finished on stop(), which is why
    // stop() resets the progress itself.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        m_progress = 0.0;
        update();
    });
}

void PulseAnimator::setPulseColor(const QColor& color)
{
    m_color = color;
    update();
}

void PulseAnimator::place(QPointF position, QSizeF size, double cornerRadius)
{
    m_shapeSize = size;
    m_cornerRadius = cornerRadius;
    // Covers the largest pulse.
    QRectF area(QPointF(), QSizeF(size.width() * maximumScaleX, size.height() * maximumScaleY));
    area.moveCenter(position);
    // Rounds outwards, so fractional edges are not cut off. A 200 by 50 button gets an area of 220
    // by 75 around its centre.
    setGeometry(area.toAlignedRect());
    update();
}

void PulseAnimator::start()
{
    // The guarded pointer turns the queued call into nothing if the pulse is deleted before its
    // turn comes.
    Dispatch::onMain([pulse = QPointer(this)] {
        if (pulse) {
            pulse->m_animation->start();
        }
    });
}

void PulseAnimator::stop()
{
    Dispatch::onMain([pulse = QPointer(this)] {
        if (pulse) {
            pulse->m_animation->stop();
            pulse->m_progress = 0.0;
            pulse->update();
        }
    });
}

bool PulseAnimator::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

double PulseAnimator::opacityAt(double progress)
{
    constexpr double times[] = {0.33, 0.66, 1.0};
    constexpr double values[] = {0.27, 0.1, 0.0};
    if (progress <= times[0]) {
        return values[0];
    }
    for (int index = 1; index < 3; ++index) {
        if (progress <= times[index]) {
            // Linear between the two key frames around the progress: 0.83 is halfway from 0.66 to
            // 1, so the opacity is halfway from 0.1 to 0, that is 0.05.
            const double share = (progress - times[index - 1]) / (times[index] - times[index - 1]);
            return values[index - 1] + (values[index] - values[index - 1]) * share;
        }
    }
    return values[2];
}

QSizeF PulseAnimator::scaleAt(double progress)
{
    return {1.0 + (maximumScaleX - 1.0) * progress, 1.0 + (maximumScaleY - 1.0) * progress};
}

void PulseAnimator::paintEvent(QPaintEvent*)
{
    // The layer shows only through its animation.
    if (!isAnimating() || m_color.alpha() == 0) {
        return;
    }
    const QSizeF scale = scaleAt(m_progress);
    QRectF shape(QPointF(), QSizeF(m_shapeSize.width() * scale.width(), m_shapeSize.height() * scale.height()));
    shape.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacityAt(m_progress));
    QPainterPath path;
    // Each radius grows with its own axis, so a capsule 50 high with radius 25 ends 75 high with a
    // vertical radius of 37.5.
    path.addRoundedRect(shape, m_cornerRadius * scale.width(), m_cornerRadius * scale.height());
    painter.fillPath(path, m_color);
}
