/*
 * Adds a glow by turning the view's pixels into a picture, laying tinted and blurred copies under
 * it one after another, and painting the result. Each step starts from the previous result, so the
 * order of the shadows matters. boundingRectFor() announces the extra margin, and draw() relies on
 * it to get a source padded with room for the blur.
 */
#include "UIComponents/Text/GlowEffect.h"

#include <QPainter>
#include <QWidget>

#include <vector>

namespace {

// One pass of a box blur over the rows (or the columns) of a premultiplied picture.
void boxBlurPass(QImage& image, int halfWidth, bool horizontal)
{
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(image.scanLine(horizontal ? l : i))[horizontal ? i : l];
        };
        for (int i = 0; i < length; ++i) {
            // The window still needs the original values after their pixels are overwritten, so it
            // reads from this copy.
            line[static_cast<std::size_t>(i)] = pixel(i);
        }
        const int window = 2 * halfWidth + 1;
        int sums[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length) {
                return; // outside the picture is clear
            }
            const QRgb value = line[static_cast<std::size_t>(i)];
            sums[0] += sign * qAlpha(value);
            sums[1] += sign * qRed(value);
            sums[2] += sign * qGreen(value);
            sums[3] += sign * qBlue(value);
        };
        // Fills the first window except its right end, which the loop below adds: with halfWidth 1
        // this adds -1 and 0, then i = 0 adds 1.
        for (int i = -halfWidth; i < halfWidth; ++i) {
            add(i, 1);
        }
        for (int i = 0; i < length; ++i) {
            add(i + halfWidth, 1);
            // The divisor stays the full window at the edges too, so the picture fades out there
            // as if surrounded by clear pixels.
            pixel(i) = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
            add(i - halfWidth, -1);
        }
    }
}

// Three box passes each way come close to a Gaussian whose deviation is half the radius.
QImage blurred(QImage image, int radius)
{
    // Radii 4, 8, 12 and 16 give 1, 2, 4 and 5, so three passes spread 3, 6, 12 and 15 pixels: 36
    // in all, within the reach of 40.
    const int halfWidth = radius / 3;
    if (halfWidth == 0) {
        return image;
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(image, halfWidth, true);
        boxBlurPass(image, halfWidth, false);
    }
    return image;
}

} // namespace

GlowEffect::GlowEffect(QColor color, QObject* parent)
    : QGraphicsEffect(parent)
    , m_color(color)
{
}

QImage GlowEffect::glowing(const QImage& picture, QColor color)
{
    // Premultiplied colours can be averaged directly; clear pixels then add no colour to the blur.
    QImage current = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const Shadow& shadow : shadows) {
        QImage cast = current;
        QPainter tint(&cast);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn); // the shape, in the shadow's colour
        QColor shade = color;
        shade.setAlphaF(color.alphaF() * shadow.opacity);
        tint.fillRect(cast.rect(), shade);
        tint.end();

        QImage layered = blurred(std::move(cast), shadow.blurRadius);
        QPainter over(&layered);
        over.drawImage(0, 0, current);
        over.end();
        current = std::move(layered);
    }
    return current;
}

QRectF GlowEffect::boundingRectFor(const QRectF& sourceRect) const
{
    return sourceRect.adjusted(-reach, -reach, reach, reach);
}

void GlowEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull()) {
        return;
    }
    const QTransform restore = painter->worldTransform();
    // The pixmap is already in device coordinates, so the world transform would be applied a
    // second time.
    painter->setWorldTransform(QTransform());
    painter->drawImage(offset, glowing(source.toImage(), m_color));
    painter->setWorldTransform(restore);
}

namespace Text {

void glow(QWidget* view, QColor color)
{
    view->setGraphicsEffect(new GlowEffect(color, view));
}

} // namespace Text
