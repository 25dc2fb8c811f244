/*
 * Renders the frames of a video that fades from one picture to the next, with an optional
 * watermark on top. The constructor does the costly work once: it scales each picture to the frame
 * and converts it to YUV planes. Rendering then only copies, mixes or composites those planes for
 * a given progress, and changes nothing in the renderer. Pictures, watermark and frames must
 * therefore share one frame size.
 */
#include "Extensions/UIKit/MorphingFrameRenderer.h"

#include "Extensions/UIKit/YuvBlending.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The picture's bitmap stretched over the frame, premultiplied when it has an alpha channel; a picture
// without a bitmap is a transparent one, so it shows as nothing.
QImage stretched(const Image& picture, QSize frameSize)
{
    if (picture.isNull()) {
        QImage transparent(frameSize, QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        return transparent;
    }
    const QImage& bitmap = picture.bitmap();
    const QImage::Format format = bitmap.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return bitmap.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(format);
}

bool isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel()) {
        return true;
    }
    for (int y = 0; y < image.height(); ++y) {
        // Reading the row as QRgb needs 32 bits per pixel, which both formats chosen by stretched
        // have.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; })) {
            return false;
        }
    }
    return true;
}

} // namespace

MorphingFrameRenderer::Blend MorphingFrameRenderer::blendAt(double progress, int pictureCount)
{
    // One picture has no segment to fade through: an infinite segment keeps it alone on every frame.
    const double segment = pictureCount > 1 ? 1.0 / (pictureCount - 1) : std::numeric_limits<double>::infinity();
    // With three pictures a segment is 0.5: progress 0.75 gives index 1 and alpha 0.5, halfway
    // from picture 1 to picture 2. Progress 1 gives index 2, which has no successor, so the last
    // picture stands alone.
    const int index = static_cast<int>(progress / segment);
    const double alpha = std::fmod(progress, segment) / segment;
    if (index < pictureCount - 1) {
        return {.lower = index, .upper = index + 1, .alpha = alpha};
    }
    return {.lower = pictureCount - 1, .upper = std::nullopt, .alpha = 0};
}

QRectF MorphingFrameRenderer::watermarkRect(QSizeF watermarkSize, QSize frameSize)
{
    const double width = watermarkWidthRatio * frameSize.width();
    // Keeps the watermark's proportions; the width must not be zero, which the constructor checks
    // before calling.
    const double height = width * (watermarkSize.height() / watermarkSize.width());
    // Measured from the top edge: the frame's rows run top to bottom, unlike a lower-left-origin context.
    return {frameSize.width() - width - watermarkMarginPixels, watermarkMarginPixels, width, height};
}

MorphingFrameRenderer::Picture MorphingFrameRenderer::converted(const Image& picture, QSize frameSize)
{
    const QImage bitmap = stretched(picture, frameSize);
    // An opaque picture keeps only its version over black; the missing alpha later tells render
    // that a plain mix is enough.
    if (isOpaque(bitmap)) {
        return {.overBlack = YuvBlending::converted(bitmap)};
    }
    QImage overBlack(frameSize, QImage::Format_RGB32);
    overBlack.fill(Qt::black);
    QPainter painter(&overBlack);
    painter.drawImage(0, 0, bitmap);
    painter.end();
    // Both versions are needed: the one over black when the picture is the lower one, the colours
    // with alpha when it fades in over another.
    return {.overBlack = YuvBlending::converted(overBlack),
            .colours = YuvBlending::converted(bitmap),
            .alpha = YuvBlending::alphaPlanes(bitmap)};
}

MorphingFrameRenderer::MorphingFrameRenderer(const std::vector<Image>& images, const std::optional<Image>& watermark,
                                             QSize frameSize)
{
    m_pictures.reserve(images.size());
    for (const Image& picture : images) {
        m_pictures.push_back(converted(picture, frameSize));
    }
    // The black frame is prepared only when there are no pictures, the one case in which render
    // uses it.
    if (m_pictures.empty()) {
        QImage black(frameSize, QImage::Format_RGB32);
        black.fill(Qt::black);
        m_black = YuvBlending::converted(black);
    }

    if (!watermark || watermark->isNull() || watermark->size().width() <= 0) {
        return;
    }
    const QRectF rect = watermarkRect(watermark->size(), frameSize);
    QImage layer(frameSize, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(watermarkAlpha);
    painter.drawImage(rect, watermark->bitmap());
    painter.end();
    m_watermark = Picture{.colours = YuvBlending::converted(layer), .alpha = YuvBlending::alphaPlanes(layer)};
    // Rounded outwards so that partly covered edge pixels are included, then cut to the frame so
    // that compositing stays inside the planes.
    m_watermarkBounds = rect.toAlignedRect().intersected(layer.rect());
}

void MorphingFrameRenderer::render(double progress, const Yuv420Frame& frame) const
{
    if (m_pictures.empty()) {
        YuvBlending::copy(frame, m_black);
        return;
    }
    const Blend blend = blendAt(progress, static_cast<int>(m_pictures.size()));
    const Picture& lower = m_pictures[blend.lower];
    const int upperWeight = YuvBlending::weightOf(blend.alpha);
    // At weight zero the upper picture would add nothing, so the lower one is simply copied.
    if (blend.upper && upperWeight > 0) {
        const Picture& upper = m_pictures[*blend.upper];
        if (upper.alpha) {
            // The lower picture has to be in the frame first, because it shows through the
            // transparent parts of the upper one.
            YuvBlending::copy(frame, lower.overBlack);
            YuvBlending::composite(frame, *upper.colours, *upper.alpha, upperWeight, QRect(QPoint(0, 0), frame.size));
        } else {
            YuvBlending::mix(frame, lower.overBlack, upper.overBlack, upperWeight);
        }
    } else {
        YuvBlending::copy(frame, lower.overBlack);
    }
    if (m_watermark) {
        // Full weight, because the watermark's opacity was already painted into its layer.
        YuvBlending::composite(frame, *m_watermark->colours, *m_watermark->alpha, YuvBlending::weightOf(1),
                               m_watermarkBounds);
    }
}
