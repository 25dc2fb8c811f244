#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace rlottie {
class Animation;
}

// One vector animation, rendered frame by frame into images. Animations are read from
// Resources/Animations/<name>.json; their parsed form is shared between every animation of that name.
class LottieAnimation {
public:
    // None when there is no such animation or it cannot be read.
    static std::unique_ptr<LottieAnimation> named(const QString& name);
    static std::unique_ptr<LottieAnimation> fromData(const QByteArray& json, const QString& cacheKey);

    ~LottieAnimation();

    int frameCount() const;
    double framesPerSecond() const;
    QSize size() const;
    // The frame scaled to fit `size` with its aspect ratio kept, centred, on a transparent background
    // (QImage::Format_ARGB32_Premultiplied). Frame numbers wrap around the animation's length.
    QImage render(int frame, QSize size) const;

private:
    explicit LottieAnimation(std::unique_ptr<rlottie::Animation> animation);

    std::unique_ptr<rlottie::Animation> m_animation;
};
