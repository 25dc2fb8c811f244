/*
 * Steps a frame counter on a timer and paints the picture rendered for it. Without an animation
 * the constructor returns before the timer starts and currentImage gives a null image, so nothing
 * is painted.
 */
#include "UIComponents/Lottie/LottieView.h"

#include "Platform/Lottie/LottieAnimation.h"

#include <QPainter>

#include <cmath>

LottieView::LottieView(AnimationQuark quark, QWidget* parent)
    : QWidget(parent)
    , m_quark(quark)
    , m_animation(LottieAnimation::named(AnimationQuarks::fileName(quark)))
{
    if (!m_animation) {
        return;
    }
    // A rate of zero or below falls back to 30 frames a second, an interval of 33 ms after
    // rounding.
    const double framesPerSecond = m_animation->framesPerSecond() > 0 ? m_animation->framesPerSecond() : 30;
    m_clock.setInterval(static_cast<int>(std::lround(1000 / framesPerSecond)));
    connect(&m_clock, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % m_animation->frameCount();
        update();
    });
    m_clock.start();
}

LottieView::~LottieView() = default;

QImage LottieView::currentImage() const
{
    if (!m_animation) {
        return {};
    }
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels, then tagged with the ratio: a 100 by 100 view at ratio 2 gets a
    // 200 by 200 image that still draws at 100 by 100.
    QImage image = m_animation->render(m_frame, (QSizeF(size()) * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    return image;
}

void LottieView::paintEvent(QPaintEvent*)
{
    const QImage image = currentImage();
    if (!image.isNull()) {
        QPainter(this).drawImage(QPoint(0, 0), image);
    }
}
