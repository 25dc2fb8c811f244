#include "Platform/Foundation/Image.h"

#include "Platform/Logging/LogLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>

namespace {

// Qt's decoders allocate at most the bitmap of the largest picture the pixel limit admits, at 32 bits a
// pixel: a file whose decoder would ask for more (a deeper pixel format, a decoder's own buffers) is refused
// instead of costing the memory.
constexpr int imageAllocationLimitMegabytes = int(Image::maxDecodedPixels * 4 / (1024 * 1024));

void setAllocationLimitOnce()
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

// What a file's own structure says, read from its chunk or segment headers before any decoder sees it.
struct Structure {
    // Why no decoder may read the file; none when its structure is within bounds.
    std::optional<QString> refusal{};
    // Whether the file reaches its end marker (PNG, JPEG; other formats have none to look for).
    bool whole = true;
};

// libpng allocates what a chunk declares before it finds the file ends: a few hundred bytes could cost
// gigabytes and seconds, even for reading the picture's size.
Structure pngStructure(QByteArrayView data)
{
    constexpr qsizetype signatureBytes = 8;
    constexpr qsizetype headerBytes = 8; // length, type
    constexpr qsizetype crcBytes = 4;
    for (qsizetype at = signatureBytes; at + headerBytes <= data.size();) {
        const qint64 length = qFromBigEndian<quint32>(data.data() + at);
        const qint64 holds = data.size() - (at + headerBytes);
        if (length + crcBytes > holds) {
            return {.refusal =
                        QStringLiteral("a PNG chunk declares %1 bytes where the file holds %2").arg(length).arg(holds),
                    .whole = false};
        }
        if (data.sliced(at + 4, 4) == "IEND") {
            return {};
        }
        at += headerBytes + length + crcBytes;
    }
    return {.whole = false};
}

// Each scan of a progressive JPEG makes the decoder go over every coefficient of the picture again: the usual
// encoders write ten or fewer, and a few kilobytes of scans could cost seconds.
constexpr int maxJpegScans = 100;

Structure jpegStructure(QByteArrayView data)
{
    constexpr quint8 startOfScan = 0xDA;
    constexpr quint8 endOfImage = 0xD9;
    const auto byteAt = [&](qsizetype at) { return quint8(data[at]); };
    // Restart markers and TEM stand alone; every other marker opens a segment that declares its length.
    const auto standsAlone = [](quint8 marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); };
    int scans = 0;
    qsizetype at = 2; // after the start-of-image marker
    while (at < data.size()) {
        if (byteAt(at) != 0xFF) {
            // Entropy-coded data of a scan, up to the next marker (0xFF 0x00 is a stuffed data byte).
            const qsizetype next = data.sliced(at).indexOf('\xff');
            if (next < 0) {
                break;
            }
            at += next;
            continue;
        }
        while (at < data.size() && byteAt(at) == 0xFF) {
            ++at; // fill bytes
        }
        if (at >= data.size()) {
            break;
        }
        const quint8 marker = byteAt(at++);
        if (marker == endOfImage) {
            return {};
        }
        if (marker == 0x00 || standsAlone(marker)) {
            continue;
        }
        if (at + 2 > data.size()) {
            break;
        }
        const qsizetype length = qFromBigEndian<quint16>(data.data() + at);
        if (length > data.size() - at) {
            return {.refusal = QStringLiteral("a JPEG segment declares %1 bytes where the file holds %2")
                                   .arg(length)
                                   .arg(data.size() - at),
                    .whole = false};
        }
        if (marker == startOfScan && ++scans > maxJpegScans) {
            return {.refusal = QStringLiteral("a JPEG has more than %1 scans").arg(maxJpegScans), .whole = false};
        }
        at += length;
    }
    return {.whole = false};
}

Structure structureOf(QByteArrayView data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n")) {
        return pngStructure(data);
    }
    if (data.startsWith("\xff\xd8")) {
        return jpegStructure(data);
    }
    return {};
}

// Why no decoder may read `data`; none when its structure is within bounds. A refusal is logged: the picture
// then reads as no picture, and the log says why.
std::optional<QString> refusalOf(QByteArrayView data)
{
    std::optional<QString> refusal = structureOf(data).refusal;
    if (refusal) {
        Log::error(
            QStringLiteral("A picture of %1 bytes was refused before decoding: %2").arg(data.size()).arg(*refusal));
    }
    return refusal;
}

// The bitmap's declared size within the pixel limit.
bool declaresTooManyPixels(QImageReader& reader)
{
    const QSize declared = reader.size();
    return declared.isValid() && qint64(declared.width()) * declared.height() > Image::maxDecodedPixels;
}

Image decodeFrom(const QByteArray& data, const QRect& clip, const QSize& size, double scale)
{
    if (refusalOf(data)) {
        return {};
    }
    setAllocationLimitOnce();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!isRasterFormat(reader.format()) || declaresTooManyPixels(reader)) {
        return {};
    }
    reader.setAutoTransform(false);
    reader.setClipRect(clip);
    reader.setScaledSize(size);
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
    return decodeFrom(data, {}, {}, scale);
}

Image Image::decodeWhole(const QByteArray& data)
{
    // A file that ends early is never handed to a decoder, which would fill what is missing with grey.
    return structureOf(data).whole ? decode(data) : Image();
}

Image Image::load(const QString& path, double scale)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? decode(file.readAll(), scale) : Image();
}

Image Image::decodePart(const QByteArray& data, const QRect& clip, const QSize& size)
{
    return decodeFrom(data, clip, size, 1.0);
}

QSize Image::declaredSize(const QByteArray& data)
{
    if (refusalOf(data)) {
        return {};
    }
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
