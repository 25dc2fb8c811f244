#include "Extensions/UIKit/UIImagePreparation.h"

#include <QPainter>
#include <QTransform>

namespace {

bool isSideways(ImageOrientation orientation)
{
    return orientation == ImageOrientation::left || orientation == ImageOrientation::right ||
           orientation == ImageOrientation::leftMirrored || orientation == ImageOrientation::rightMirrored;
}

// Where the bitmap, drawn into the canvas's top-left rectangle, is turned to. Only up-mirrored is flipped;
// the other mirrored orientations turn like their unmirrored counterparts.
QTransform canvasTransform(ImageOrientation orientation, double width, double height)
{
    switch (orientation) {
    case ImageOrientation::down:
    case ImageOrientation::downMirrored:
        return QTransform(-1, 0, 0, -1, width, height);
    case ImageOrientation::left:
    case ImageOrientation::leftMirrored:
        return QTransform(0, -1, 1, 0, 0, height);
    case ImageOrientation::right:
    case ImageOrientation::rightMirrored:
        return QTransform(0, 1, -1, 0, width, 0);
    case ImageOrientation::upMirrored:
        return QTransform(-1, 0, 0, 1, width, 0);
    case ImageOrientation::up:
        break;
    }
    return {};
}

} // namespace

namespace UIImage {

Image fixedOrientation(const Image& image)
{
    if (image.orientation() == ImageOrientation::up || image.isNull()) {
        return image;
    }
    const QSizeF size = image.size();
    const int width = static_cast<int>(size.width());
    const int height = static_cast<int>(size.height());
    if (width <= 0 || height <= 0) {
        return image;
    }

    const QImage& bitmap = image.bitmap();
    const QImage::Format format = bitmap.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage canvas(width, height, format);
    if (canvas.isNull()) {
        return image;
    }
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(canvasTransform(image.orientation(), size.width(), size.height()));
        const QSizeF drawn = isSideways(image.orientation()) ? size.transposed() : size;
        painter.drawImage(QRectF(QPointF(0, 0), drawn), bitmap);
    }
    return Image(std::move(canvas), ImageOrientation::up, 1.0);
}

} // namespace UIImage
