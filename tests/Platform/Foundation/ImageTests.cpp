#include "Platform/Foundation/Image.h"

#include "Support/TestPaths.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>

#include <gtest/gtest.h>

namespace ImageTests {
namespace {

TEST(ImageTest, JpegDataDisplaysAsThePictureDoes)
{
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    bitmap.setPixel(0, 0, qRgb(255, 255, 255));
    for (const ImageOrientation orientation :
         {ImageOrientation::up, ImageOrientation::right, ImageOrientation::left, ImageOrientation::down,
          ImageOrientation::upMirrored, ImageOrientation::leftMirrored}) {
        const Image picture(bitmap, orientation);
        const Image decoded = Image::decode(picture.jpegData(1.0));
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), picture.size());
        // The one white corner lands where the upright picture has it.
        const QImage upright = picture.uprightBitmap();
        for (const QPoint corner : {QPoint(0, 0), QPoint(upright.width() - 1, 0), QPoint(0, upright.height() - 1),
                                    QPoint(upright.width() - 1, upright.height() - 1)}) {
            EXPECT_EQ(qGray(decoded.bitmap().pixel(corner)) > 128, qGray(upright.pixel(corner)) > 128);
        }
    }
    EXPECT_EQ(Image(bitmap, ImageOrientation::right, 2.0).size(), QSizeF(15, 20));
}

TEST(ImageTest, DecodingKeepsTheFilesOrientationWithoutApplyingIt)
{
    const Image decoded = Image::load(TestPaths::fixture(QStringLiteral("orientation-right.jpg")));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.orientation(), ImageOrientation::right);
    EXPECT_EQ(decoded.bitmap().size(), QSize(48, 32));
    EXPECT_EQ(decoded.size(), QSizeF(32, 48));
}

TEST(ImageTest, MalformedBytesDecodeToANullPicture)
{
    EXPECT_TRUE(Image::decode({}).isNull());
    EXPECT_TRUE(Image::decode("\xff\xd8\xff\xe0 truncated jpeg").isNull());
    EXPECT_TRUE(Image().jpegData(1.0).isEmpty());
}

// A complete run-length-encoded BMP of `width` x `height` in two colours whose pixels are one "end of
// picture" code: 64 bytes, however large the picture it declares.
QByteArray rleBmpDeclaring(qint32 width, qint32 height)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.writeRawData("BM", 2);
    stream << quint32(64) << quint32(0) << quint32(62);
    stream << quint32(40) << width << height << quint16(1) << quint16(8) << quint32(1) << quint32(2) << qint32(2835)
           << qint32(2835) << quint32(2) << quint32(0);
    stream << quint32(0x000000) << quint32(0xffffff) << quint8(0) << quint8(1);
    return bytes;
}

QByteArray encoded(const QImage& bitmap, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, format).write(bitmap) ? bytes : QByteArray();
}

TEST(ImageTest, OnlyRasterFormatsDecodeFromOutside)
{
    QTemporaryDir folder;
    const QString secret = QDir(folder.path()).filePath("secret.png");
    QImage drawn(8, 8, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    ASSERT_TRUE(drawn.save(secret));
    // An SVG that draws a local file into the picture.
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                           R"(width="8" height="8"><image xlink:href=")" +
                           secret.toUtf8() + R"(" width="8" height="8"/></svg>)";
    ASSERT_FALSE(QImage::fromData(svg).isNull()) << "Qt itself would draw it";

    EXPECT_TRUE(Image::decode(svg).isNull());
    const QString disguised = QDir(folder.path()).filePath("picture.png");
    QFile file(disguised);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    file.close();
    EXPECT_TRUE(Image::load(disguised).isNull()) << "a file name does not make it raster";
    EXPECT_FALSE(Image::load(secret).isNull());
    for (const char* format : {"png", "jpeg", "bmp"}) {
        EXPECT_EQ(Image::decode(encoded(drawn, format)).bitmap().size(), QSize(8, 8)) << format;
    }
}

TEST(ImageTest, APictureDeclaringMoreThanTheLimitIsRefusedBeforeItsPixelsAreAllocated)
{
    // 64 bytes that declare 256 MB of pixels.
    EXPECT_TRUE(Image::decode(rleBmpDeclaring(16'000, 16'000)).isNull());
    EXPECT_EQ(Image::decode(rleBmpDeclaring(64, 48)).bitmap().size(), QSize(64, 48));
    // A PNG of one colour compresses a picture just past the limit into a small file.
    QImage blank(8193, 8193, QImage::Format_Grayscale8);
    blank.fill(0);
    const QByteArray png = encoded(blank, "png");
    ASSERT_LT(png.size(), 1'000'000);
    EXPECT_TRUE(Image::decode(png).isNull());
}

// The offsets of the PNG's chunks with their types, in file order.
std::vector<std::pair<qsizetype, QByteArray>> pngChunks(const QByteArray& png)
{
    std::vector<std::pair<qsizetype, QByteArray>> chunks;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        chunks.emplace_back(at, png.mid(at + 4, 4));
        at += 12 + qsizetype(length);
    }
    return chunks;
}

TEST(ImageTest, APngChunkDeclaringMoreThanTheFileHoldsIsRefusedWhereverItLies)
{
    // Noise keeps the picture data in several chunks; the text chunk follows it.
    QImage noisy(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            noisy.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x + y * 31) % 256));
        }
    }
    noisy.setText("comment", "made for this test");
    const QByteArray png = encoded(noisy, "png");
    const auto chunks = pngChunks(png);
    ASSERT_GE(std::ranges::count(chunks, QByteArray("IDAT"), &std::pair<qsizetype, QByteArray>::second), 2);
    ASSERT_EQ(Image::decode(png).bitmap().size(), QSize(200, 200));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("picture.png");

    for (const auto& [at, type] : chunks) {
        for (const quint32 declared : {quint32(png.size()), quint32(1'390'000'000), quint32(0xffffffff)}) {
            QByteArray damaged = png;
            qToBigEndian(declared, damaged.data() + at);
            EXPECT_TRUE(Image::decode(damaged).isNull()) << type.toStdString() << " declaring " << declared;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
            file.close();
            EXPECT_TRUE(Image::load(path).isNull()) << type.toStdString() << " declaring " << declared;
        }
    }
    // The walk leaves the file where the decoder expects it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(png);
    file.close();
    EXPECT_EQ(Image::load(path).bitmap(), Image::decode(png).bitmap());
}

TEST(ImageTest, FortyEightMegapixelPhotoDecodes)
{
    QImage bitmap(8000, 6000, QImage::Format_RGB32);
    bitmap.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(bitmap));

    const Image decoded = Image::decode(jpeg);

    EXPECT_EQ(decoded.bitmap().size(), QSize(8000, 6000));
}

TEST(ImageTest, TransparentPixelsBecomeWhiteInJpeg)
{
    QImage bitmap(8, 8, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    const Image decoded = Image::decode(Image(bitmap).jpegData(1.0));
    EXPECT_GT(qGray(decoded.bitmap().pixel(4, 4)), 250);
}

} // namespace
} // namespace ImageTests
