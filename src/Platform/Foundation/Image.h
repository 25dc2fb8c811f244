#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>

// How the stored pixels must be turned to stand upright, as a camera records it in the file.
enum class ImageOrientation { up, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };

// A picture as the platform hands it over: the bitmap exactly as decoded (no orientation applied), the
// orientation read from the file and the scale (pixels per point).
class Image {
public:
    Image() = default;
    explicit Image(QImage bitmap, ImageOrientation orientation = ImageOrientation::up, double scale = 1.0);

    // The most pixels a decoded picture may declare: a 48-megapixel photo passes with room to spare.
    static constexpr qint64 maxDecodedPixels = qint64(1) << 26;

    // A null picture when the bytes cannot be decoded, are not a raster format (JPEG, PNG, HEIC/HEIF,
    // WebP, BMP, GIF) or declare more than maxDecodedPixels. Before any decoder sees them, bytes whose own
    // structure claims more than they hold (a PNG chunk or a JPEG segment longer than the rest of the file)
    // or asks for too much work (a JPEG of more than a hundred scans) are refused, with a log line; so is a
    // decode that would allocate more than the bitmap of maxDecodedPixels at 32 bits a pixel.
    static Image decode(const QByteArray& data, double scale = 1.0);
    // As decode, and also a null picture for a PNG or JPEG that ends before its end marker: a decoder would
    // show such a file with what is missing filled in.
    static Image decodeWhole(const QByteArray& data);
    static Image load(const QString& path, double scale = 1.0);
    // Only what a caller needs of a large picture: the stored pixels within `clip` (all of them when it is
    // empty), resampled to `size` when it is valid. JPEG leaves out what lies below the clip while decoding
    // and decodes at 1/2, 1/4 or 1/8 of its size when reducing. A null picture when it cannot be decoded.
    static Image decodePart(const QByteArray& data, const QRect& clip, const QSize& size);
    // The stored bitmap's size as the file declares it, read without decoding; invalid when unreadable or
    // refused as decode refuses it.
    static QSize declaredSize(const QByteArray& data);

    bool isNull() const { return m_bitmap.isNull(); }
    const QImage& bitmap() const { return m_bitmap; }
    ImageOrientation orientation() const { return m_orientation; }
    double scale() const { return m_scale; }
    // The displayed size in points: sideways orientations swap the bitmap's sides.
    QSizeF size() const;

    // The bitmap turned and mirrored as its orientation says, so that it stands upright.
    QImage uprightBitmap() const;

    // JPEG at a quality from 0 to 1 with the pixels turned upright (the writer bakes the orientation in
    // instead of recording it), so it displays as this picture does; empty when it cannot be encoded.
    QByteArray jpegData(double quality) const;
    // PNG of the bitmap; empty when it cannot be encoded.
    QByteArray pngData() const;

private:
    QImage m_bitmap;
    ImageOrientation m_orientation = ImageOrientation::up;
    double m_scale = 1.0;
};
