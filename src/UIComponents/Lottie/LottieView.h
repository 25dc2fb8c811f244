#pragma once

#include "UIComponents/Lottie/AnimationQuark.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class LottieAnimation;

// Plays the animation of its quark in an endless loop, scaled to fit its whole area with the aspect ratio
// kept. The animation is chosen once, when the view is made; a missing animation leaves the view empty.
class LottieView final : public QWidget {
    Q_OBJECT

public:
    explicit LottieView(AnimationQuark quark, QWidget* parent = nullptr);
    ~LottieView() override;

    AnimationQuark quark() const { return m_quark; }
    // Remembered only: the running animation stays as it is.
    void setQuark(AnimationQuark quark) { m_quark = quark; }

    bool hasAnimation() const { return m_animation != nullptr; }
    bool isPlaying() const { return m_clock.isActive(); }
    int currentFrame() const { return m_frame; }
    // The picture the view shows now, at its current size.
    QImage currentImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimationQuark m_quark;
    std::unique_ptr<LottieAnimation> m_animation;
    QTimer m_clock;
    int m_frame = 0;
};
