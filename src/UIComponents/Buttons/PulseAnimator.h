#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <limits>

class QVariantAnimation;

// A pulse drawn behind a button: a copy of the button's shape that grows (10 % wider, 50 % taller) and
// fades out, over and over. Invisible except while it animates. Placed by the button in its parent.
class PulseAnimator : public QWidget {
    Q_OBJECT

public:
    static constexpr float infinitePulses = std::numeric_limits<float>::infinity();
    static constexpr double defaultDurationSeconds = 1.5;

    PulseAnimator(float numberOfPulse, QPointF position, double durationSeconds, QSizeF size, double cornerRadius,
                  QWidget* parent);

    void setPulseColor(const QColor& color);
    // Where the pulse's shape sits in the parent, its centre and size: the button's, on every layout pass.
    void place(QPointF position, QSizeF size, double cornerRadius);
    float numberOfPulse() const { return m_numberOfPulse; }
    double animationDurationSeconds() const { return m_durationSeconds; }
    // Both take effect on a later turn of the main queue, in the order asked.
    void start();
    void stop();
    bool isAnimating() const;

    // One pulse at progress 0..1: the opacity key frames 0.27, 0.1, 0 at 0.33, 0.66, 1, and the scales.
    static double opacityAt(double progress);
    static QSizeF scaleAt(double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_numberOfPulse;
    double m_durationSeconds;
    QSizeF m_shapeSize;
    double m_cornerRadius;
    QColor m_color = Qt::transparent;
    double m_progress = 0.0;
    QVariantAnimation* m_animation;
};
