/*
 * Shrinks a picture to a side limit given in points, working out the new size in points and
 * drawing in pixels at the picture's own scale. The result has its orientation applied to the
 * pixels, so it is marked as up.
 */
#include "Extensions/UIKit/UIImagePreparation.h"

#include "Platform/Foundation/TextFormat.h"
#include "Platform/Logging/LogLibrary.h"

#include <QPainter>

#include <cmath>

namespace UIImage {

Image resizeIfNeeded(const Image& image, double maxSidePoints)
{
    const QSizeF size = image.size();
    if (maxSidePoints >= std::max(size.width(), size.height())) {
        Log::debug(QStringLiteral("Image doesn't need to be resized, current size: %1, max size expected: %2")
                       .arg(TextFormat::size(size), TextFormat::real(maxSidePoints)));
        return image;
    }
    Log::debug(QStringLiteral("Image needs to be resized, current size: %1").arg(TextFormat::size(size)));

    QSizeF newSize;
    // A square picture takes the second branch, where both sides become the limit. Rounding up
    // keeps the shorter side at one point or more for a positive limit: 1000 x 333 limited to 500
    // gives 166.5, so 500 x 167, which at scale 2 is 1000 x 334 pixels.
    if (size.width() > size.height()) {
        Log::debug(QStringLiteral("Image side that should be resized: Width"));
        newSize = {maxSidePoints, std::ceil(maxSidePoints / size.width() * size.height())};
    } else {
        Log::debug(QStringLiteral("Image side that should be resized: Height"));
        newSize = {std::ceil(maxSidePoints / size.height() * size.width()), maxSidePoints};
    }

    // An opaque canvas at the picture's own scale; the picture is drawn upright, as it is displayed.
    const QSize pixelSize(static_cast<int>(std::lround(newSize.width() * image.scale())),
                          static_cast<int>(std::lround(newSize.height() * image.scale())));
    // Qt's smooth scaling averages the source area, which keeps a large downscale free of aliasing.
    const QImage scaled = image.uprightBitmap().scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(pixelSize, QImage::Format_RGB32);
    // The canvas has no alpha channel, so transparent parts of the picture come out over this
    // black.
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the canvas it draws on is moved away.
        QPainter painter(&canvas);
        painter.drawImage(QPoint(0, 0), scaled);
    }
    Image resized(std::move(canvas), ImageOrientation::up, image.scale());
    Log::debug(
        QStringLiteral("Image has been successfully resized ! New size: %1").arg(TextFormat::size(resized.size())));
    return resized;
}

} // namespace UIImage
