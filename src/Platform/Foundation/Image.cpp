#include "Platform/Foundation/Image.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace {

// Qt refuses pictures above 128 MB of pixels by default; a 48-megapixel photo needs about 192 MB, or
// twice that at 16 bits a channel.
constexpr int imageAllocationLimitMegabytes = 512;

void raiseAllocationLimitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(imageAllocationLimitMegabytes); });
}

ImageOrientation orientationFrom(QImageIOHandler::Transformations transformation)
{
    switch (transformation) {
    case QImageIOHandler::TransformationMirror:
        return ImageOrientation::upMirrored;
    case QImageIOHandler::TransformationRotate180:
        return ImageOrientation::down;
    case QImageIOHandler::TransformationFlip:
        return ImageOrientation::downMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return ImageOrientation::leftMirrored;
    case QImageIOHandler::TransformationRotate90:
        return ImageOrientation::right;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return ImageOrientation::rightMirrored;
    case QImageIOHandler::TransformationRotate270:
        return ImageOrientation::left;
    default:
        return ImageOrientation::up;
    }
}

QImageIOHandler::Transformations transformationFrom(ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::up:
        return QImageIOHandler::TransformationNone;
    case ImageOrientation::upMirrored:
        return QImageIOHandler::TransformationMirror;
    case ImageOrientation::down:
        return QImageIOHandler::TransformationRotate180;
    case ImageOrientation::downMirrored:
        return QImageIOHandler::TransformationFlip;
    case ImageOrientation::leftMirrored:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case ImageOrientation::right:
        return QImageIOHandler::TransformationRotate90;
    case ImageOrientation::rightMirrored:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case ImageOrientation::left:
        return QImageIOHandler::TransformationRotate270;
    }
    return QImageIOHandler::TransformationNone;
}

// Pictures from outside are read only as raster formats: an SVG could draw files of this machine into
// the bitmap.
bool isRasterFormat(const QByteArray& format)
{
    static const std::array<QByteArray, 8> raster{"jpeg", "jpg", "png", "heic", "heif", "webp", "bmp", "gif"};
    return std::ranges::find(raster, format.toLower()) != raster.end();
}

// Whether every chunk of a PNG declares no more bytes than the file still holds. libpng allocates what a
// chunk declares before it finds the file ends: a few hundred bytes could cost gigabytes and seconds of
// every decode. The walk reads only the chunk headers and leaves the device where it was.
bool pngChunksFitTheFile(QIODevice& device)
{
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    constexpr qint64 signatureBytes = sizeof(signature) - 1;
    constexpr qint64 headerBytes = 8; // length, type
    constexpr qint64 crcBytes = 4;
    const qint64 start = device.pos();
    if (device.isSequential() || device.peek(signatureBytes) != QByteArrayView(signature, signatureBytes)) {
        return true;
    }
    const qint64 end = device.size();
    bool fits = true;
    for (qint64 at = start + signatureBytes; at + headerBytes <= end;) {
        device.seek(at);
        const QByteArray header = device.read(headerBytes);
        if (header.size() < headerBytes) {
            break;
        }
        const qint64 length = qFromBigEndian<quint32>(header.constData());
        if (length + crcBytes > end - (at + headerBytes)) {
            fits = false;
            break;
        }
        if (header.sliced(4) == "IEND") {
            break;
        }
        at += headerBytes + length + crcBytes;
    }
    device.seek(start);
    return fits;
}

// What a file declares, checked before any pixel or chunk is allocated, so a small file cannot claim
// gigabytes: its bitmap's size, and the lengths of its parts where the decoder trusts them (PNG chunks;
// the other raster decoders read their parts as they come).
bool declaresMoreThanAllowed(QImageReader& reader)
{
    if (reader.format() == "png" && reader.device() && !pngChunksFitTheFile(*reader.device())) {
        return true;
    }
    const QSize declared = reader.size();
    return declared.isValid() && qint64(declared.width()) * declared.height() > Image::maxDecodedPixels;
}

Image decodeFrom(QImageReader& reader, double scale)
{
    raiseAllocationLimitOnce();
    reader.setDecideFormatFromContent(true);
    if (!isRasterFormat(reader.format()) || declaresMoreThanAllowed(reader)) {
        return {};
    }
    reader.setAutoTransform(false);
    const ImageOrientation orientation = orientationFrom(reader.transformation());
    QImage bitmap = reader.read();
    if (bitmap.isNull()) {
        return {};
    }
    return Image(std::move(bitmap), orientation, scale);
}

QByteArray encode(const QImage& bitmap, const char* format, int quality,
                  QImageIOHandler::Transformations transformation)
{
    if (bitmap.isNull()) {
        return {};
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setTransformation(transformation);
    if (!writer.write(bitmap)) {
        return {};
    }
    return data;
}

} // namespace

Image::Image(QImage bitmap, ImageOrientation orientation, double scale)
    : m_bitmap(std::move(bitmap))
    , m_orientation(orientation)
    , m_scale(scale > 0 ? scale : 1.0)
{
}

Image Image::decode(const QByteArray& data, double scale)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeFrom(reader, scale);
}

Image Image::load(const QString& path, double scale)
{
    QImageReader reader(path);
    return decodeFrom(reader, scale);
}

Image Image::decodePart(const QByteArray& data, const QRect& clip, const QSize& size)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setClipRect(clip);
    reader.setScaledSize(size);
    return decodeFrom(reader, 1.0);
}

QSize Image::declaredSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

QSizeF Image::size() const
{
    const QSizeF pixels = QSizeF(m_bitmap.size()) / m_scale;
    switch (m_orientation) {
    case ImageOrientation::left:
    case ImageOrientation::right:
    case ImageOrientation::leftMirrored:
    case ImageOrientation::rightMirrored:
        return pixels.transposed();
    default:
        return pixels;
    }
}

QImage Image::uprightBitmap() const
{
    const QTransform quarterTurn = QTransform().rotate(90);
    switch (m_orientation) {
    case ImageOrientation::up:
        return m_bitmap;
    case ImageOrientation::upMirrored:
        return m_bitmap.mirrored(true, false);
    case ImageOrientation::down:
        return m_bitmap.transformed(QTransform().rotate(180));
    case ImageOrientation::downMirrored:
        return m_bitmap.mirrored(false, true);
    case ImageOrientation::left:
        return m_bitmap.transformed(QTransform().rotate(270));
    case ImageOrientation::right:
        return m_bitmap.transformed(quarterTurn);
    case ImageOrientation::leftMirrored:
        return m_bitmap.mirrored(false, true).transformed(quarterTurn);
    case ImageOrientation::rightMirrored:
        return m_bitmap.mirrored(true, false).transformed(quarterTurn);
    }
    return m_bitmap;
}

QByteArray Image::jpegData(double quality) const
{
    const int encoderQuality = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    // JPEG has no alpha: flatten onto white as the platform encoder does, instead of Qt's black.
    QImage opaque = m_bitmap;
    if (m_bitmap.hasAlphaChannel()) {
        opaque = QImage(m_bitmap.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QImage source = m_bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y) {
            auto* target = reinterpret_cast<QRgb*>(opaque.scanLine(y));
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const int alpha = qAlpha(line[x]);
                const int inverse = 255 - alpha;
                target[x] = qRgb(qRed(line[x]) + inverse, qGreen(line[x]) + inverse, qBlue(line[x]) + inverse);
            }
        }
    }
    return encode(opaque, "jpeg", encoderQuality, transformationFrom(m_orientation));
}

QByteArray Image::pngData() const
{
    return encode(m_bitmap, "png", -1, QImageIOHandler::TransformationNone);
}
