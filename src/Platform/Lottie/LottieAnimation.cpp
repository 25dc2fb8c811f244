/*
 * Loads a vector animation's JSON through rlottie and draws single frames of it into Qt images.
 * Both ways of making one end in fromData, which lets through only animations with at least one
 * frame. render relies on that when it wraps the frame number, since it divides by the frame
 * count.
 */
#include "Platform/Lottie/LottieAnimation.h"

#include "Platform/Foundation/Resources.h"

#include <rlottie.h>

std::unique_ptr<LottieAnimation> LottieAnimation::named(const QString& name)
{
    const QByteArray json = Resources::data(QStringLiteral("Animations/") + name + QStringLiteral(".json"));
    return json.isEmpty() ? nullptr : fromData(json, QStringLiteral("Animations/") + name);
}

// rlottie keeps parsed animations under cacheKey, so different JSON needs a different key.
std::unique_ptr<LottieAnimation> LottieAnimation::fromData(const QByteArray& json, const QString& cacheKey)
{
    auto animation = rlottie::Animation::loadFromData(json.toStdString(), cacheKey.toStdString());
    if (!animation || animation->totalFrame() == 0) {
        return nullptr;
    }
    return std::unique_ptr<LottieAnimation>(new LottieAnimation(std::move(animation)));
}

LottieAnimation::LottieAnimation(std::unique_ptr<rlottie::Animation> animation)
    : m_animation(std::move(animation))
{
}

LottieAnimation::~LottieAnimation() = default;

int LottieAnimation::frameCount() const
{
    return static_cast<int>(m_animation->totalFrame());
}

double LottieAnimation::framesPerSecond() const
{
    return m_animation->frameRate();
}

QSize LottieAnimation::size() const
{
    size_t width = 0;
    size_t height = 0;
    m_animation->size(width, height);
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QImage LottieAnimation::render(int frame, QSize size) const
{
    if (size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int count = frameCount();
    // C++'s remainder keeps the sign of the frame, so the count is added before the second one: of
    // 60 frames, -1 becomes 59 and 125 becomes 5.
    const int wrapped = ((frame % count) + count) % count;
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), static_cast<size_t>(size.width()),
                             static_cast<size_t>(size.height()), static_cast<size_t>(image.bytesPerLine()));
    m_animation->renderSync(static_cast<size_t>(wrapped), surface, true);
    return image;
}
