#include "Extensions/UIKit/MorphingFrameRenderer.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// Stretched once per video: drawing a ready frame-sized bitmap is a plain blend, where scaling on every
// frame would cost more than the encoder.
QImage stretched(const Image& picture, QSize frameSize)
{
    if (picture.isNull()) {
        return {};
    }
    const QImage& bitmap = picture.bitmap();
    const QImage::Format format = bitmap.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return bitmap.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(format);
}

} // namespace

MorphingFrameRenderer::Blend MorphingFrameRenderer::blendAt(double progress, int pictureCount)
{
    // One picture has no segment to fade through: an infinite segment keeps it alone on every frame.
    const double segment = pictureCount > 1 ? 1.0 / (pictureCount - 1) : std::numeric_limits<double>::infinity();
    const int index = static_cast<int>(progress / segment);
    const double alpha = std::fmod(progress, segment) / segment;
    if (index < pictureCount - 1) {
        return {.lower = index, .upper = index + 1, .alpha = alpha};
    }
    return {.lower = pictureCount - 1, .upper = std::nullopt, .alpha = 0};
}

MorphingFrameRenderer::MorphingFrameRenderer(const std::vector<Image>& images, const std::optional<Image>& watermark,
                                             QSize frameSize)
    : m_pictureCount(static_cast<int>(images.size()))
{
    m_stretchedPictures.reserve(images.size());
    for (const Image& picture : images) {
        m_stretchedPictures.push_back(stretched(picture, frameSize));
    }

    if (!watermark || watermark->isNull() || watermark->size().width() <= 0) {
        return;
    }
    const double width = watermarkWidthRatio * frameSize.width();
    const double height = width * (watermark->size().height() / watermark->size().width());
    // Measured from the top edge: the frame's rows run top to bottom, unlike a lower-left-origin context.
    m_watermarkRect = QRectF(frameSize.width() - width - watermarkMarginPixels, watermarkMarginPixels, width, height);
    m_watermarkLayer = QImage(frameSize, QImage::Format_ARGB32_Premultiplied);
    m_watermarkLayer.fill(Qt::transparent);
    QPainter painter(&m_watermarkLayer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(watermarkAlpha);
    painter.drawImage(m_watermarkRect, watermark->bitmap());
    painter.end();
    m_watermarkBounds = m_watermarkRect.toAlignedRect().intersected(m_watermarkLayer.rect());
}

void MorphingFrameRenderer::render(double progress, QImage& frame) const
{
    if (m_pictureCount == 0) {
        frame.fill(Qt::black);
        return;
    }
    const Blend blend = blendAt(progress, m_pictureCount);
    const QImage& lower = m_stretchedPictures[blend.lower];
    // An opaque lower picture covers the whole frame, so clearing first would be wasted.
    if (lower.isNull() || lower.hasAlphaChannel()) {
        frame.fill(Qt::black);
    }
    QPainter painter(&frame);
    if (!lower.isNull()) {
        painter.drawImage(0, 0, lower);
    }
    if (blend.upper && blend.alpha > 0 && !m_stretchedPictures[*blend.upper].isNull()) {
        painter.setOpacity(blend.alpha);
        painter.drawImage(0, 0, m_stretchedPictures[*blend.upper]);
        painter.setOpacity(1);
    }
    if (!m_watermarkLayer.isNull()) {
        painter.drawImage(m_watermarkBounds.topLeft(), m_watermarkLayer, m_watermarkBounds);
    }
}
