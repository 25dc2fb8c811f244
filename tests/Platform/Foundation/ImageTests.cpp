/*
 * Checks how pictures are encoded, decoded and refused. Helpers build small byte sequences whose
 * headers claim far more than they hold, because such input has to be turned away before a decoder
 * allocates memory for it. A null picture alone does not show who refused it, so some tests also
 * count the log lines in the shared fake log, which must be cleared before each count. Valid
 * pictures run beside the damaged ones to show that the limits leave ordinary files alone.
 */
#include "Platform/Foundation/Image.h"

#include "Fakes/FakePlatform.h"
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
    // The sides differ and one corner is white, so a wrong turn or mirroring shows in the size or
    // in the corner's place. JPEG loses detail, hence the comparison with a middle grey instead of
    // exact colours.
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
    // A quarter turn makes 40 x 30 into 30 x 40, and a scale of 2 halves that to 15 x 20.
    EXPECT_EQ(Image(bitmap, ImageOrientation::right, 2.0).size(), QSizeF(15, 20));
}

TEST(ImageTest, DecodingKeepsTheFilesOrientationWithoutApplyingIt)
{
    const Image decoded = Image::load(TestPaths::fixture(QStringLiteral("orientation-right.jpg")));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.orientation(), ImageOrientation::right);
    // The stored pixels stay 48 x 32, while the picture's own size has the sides swapped as it is
    // displayed.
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
    // BMP fields are little-endian, whereas QDataStream writes big-endian by default. The pixel
    // data starts at 62: 14 bytes of file header, 40 of picture header and 8 for two palette
    // entries. The two-byte end code brings the total to 64.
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
    // A failed write gives empty bytes, which then decode to a null picture and fail the caller's
    // check.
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
    // Without this the refusals below would prove little, since an installation unable to read SVG
    // would refuse it too.
    ASSERT_FALSE(QImage::fromData(svg).isNull()) << "Qt itself would draw it";

    EXPECT_TRUE(Image::decode(svg).isNull());
    const QString disguised = QDir(folder.path()).filePath("picture.png");
    QFile file(disguised);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    file.close();
    EXPECT_TRUE(Image::load(disguised).isNull()) << "a file name does not make it raster";
    // The linked picture loads by itself, so the SVG was not refused because of an unreadable
    // target.
    EXPECT_FALSE(Image::load(secret).isNull());
    for (const char* format : {"png", "jpeg", "bmp"}) {
        EXPECT_EQ(Image::decode(encoded(drawn, format)).bitmap().size(), QSize(8, 8)) << format;
    }
}

TEST(ImageTest, APictureDeclaringMoreThanTheLimitIsRefusedBeforeItsPixelsAreAllocated)
{
    // 64 bytes that declare 256 MB of pixels.
    EXPECT_TRUE(Image::decode(rleBmpDeclaring(16'000, 16'000)).isNull());
    // The same builder with a modest size decodes, so the refusal above comes from the declared
    // size and not from a malformed header.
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
    // The walk starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum, so the step is 12 plus the length: a first chunk of 13 bytes at
    // 8 puts the next at 33. A length past the end simply stops the loop.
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
    // Noise compresses badly, which keeps the encoded data large enough to be split.
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            noisy.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x + y * 31) % 256));
        }
    }
    noisy.setText("comment", "made for this test");
    const QByteArray png = encoded(noisy, "png");
    const auto chunks = pngChunks(png);
    // With two data chunks or more, the damage below also hits one that lies behind other picture
    // data.
    ASSERT_GE(std::ranges::count(chunks, QByteArray("IDAT"), &std::pair<qsizetype, QByteArray>::second), 2);
    ASSERT_EQ(Image::decode(png).bitmap().size(), QSize(200, 200));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("picture.png");

    for (const auto& [at, type] : chunks) {
        // The file's own size is already too much for a chunk that starts inside the file. The
        // largest value would turn negative if it were read as a signed 32-bit number.
        for (const quint32 declared : {quint32(png.size()), quint32(1'390'000'000), quint32(0xffffffff)}) {
            QByteArray damaged = png;
            // Just the length is overwritten. A PNG checksum covers the type and the data but not
            // the length, so it cannot give the damage away.
            qToBigEndian(declared, damaged.data() + at);
            EXPECT_TRUE(Image::decode(damaged).isNull()) << type.toStdString() << " declaring " << declared;
            // The same bytes go through a file as well, since loading by path must refuse them
            // just as decoding from memory does.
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

// Counts by the wording of the message, so a change to that text must be made here too.
qsizetype refusalsLogged()
{
    return std::ranges::count_if(FakePlatform::shared().logLibrary->messages(), [](const QString& message) {
        return message.contains(QStringLiteral("refused before decoding"));
    });
}

TEST(ImageTest, APngWhoseChunkDeclaresGigabytesIsRefusedBeforeAnyDecoderReadsIt)
{
    QFile fixture(TestPaths::fixture("pictures/png-chunk-declaring-2147483632-bytes.png"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray png = fixture.readAll();
    ASSERT_LT(png.size(), 400);
    FakePlatform::shared().logLibrary->clear();
    // Reading only the size would have the decoder allocate and clear the chunk's two gigabytes.
    EXPECT_FALSE(Image::declaredSize(png).isValid());
    EXPECT_TRUE(Image::decode(png).isNull());
    EXPECT_TRUE(Image::decodePart(png, {}, QSize(6, 4)).isNull());
    EXPECT_TRUE(Image::load(fixture.fileName()).isNull());
    // Four entry points were called, and each must log its own refusal.
    EXPECT_EQ(refusalsLogged(), 4);
}

// A JPEG's start, its segments as marker and content (the length is added), and its end.
QByteArray jpegOf(const std::vector<std::pair<quint8, QByteArray>>& segments, bool ended = true)
{
    // A segment's length includes its own two bytes and is stored high byte first: 40 bytes of
    // content give 42, written as 0x00 0x2a. Content above 65,533 bytes would not fit the field.
    QByteArray jpeg("\xff\xd8", 2);
    for (const auto& [marker, content] : segments) {
        jpeg += char(0xff);
        jpeg += char(marker);
        const auto length = quint16(content.size() + 2);
        jpeg += char(length >> 8);
        jpeg += char(length & 0xff);
        jpeg += content;
    }
    return ended ? jpeg + QByteArray("\xff\xd9", 2) : jpeg;
}

TEST(ImageTest, AJpegIsRefusedWhenItsSegmentsClaimMoreThanItHoldsOrAskTooManyScans)
{
    const QByteArray scanHeader("\x01\x01\x00\x00\x3f\x00", 6);
    const auto scans = [&](int count) {
        std::vector<std::pair<quint8, QByteArray>> segments;
        for (int scan = 0; scan < count; ++scan) {
            // Each scan's coded data, with a stuffed 0xFF byte and a restart marker, as coded data holds them.
            segments.emplace_back(0xDA, scanHeader + QByteArray("\x12\xff\x00\x34\xff\xd0\x56", 7));
        }
        return jpegOf(segments);
    };
    QByteArray overlong = jpegOf({{0xE1, QByteArray(40, 'x')}});
    // Byte 5 is the low half of the first segment's length, after the two start bytes, the two
    // marker bytes and the high half. It was 42, and the whole file has just 48 bytes.
    overlong[5] = char(0xf0); // the segment now declares 240 bytes
    struct Case {
        const char* name;
        QByteArray jpeg;
        bool refused;
    };
    // The accepted rows mark the edges: exactly one hundred scans, and a segment that stops at the
    // last byte with no end marker after it.
    const Case cases[] = {
        {"a hundred scans", scans(100), false},
        {"a hundred and one scans", scans(101), true},
        {"five thousand scans", scans(5000), true},
        {"a segment longer than the file", overlong, true},
        {"a segment ending the file exactly", jpegOf({{0xE1, QByteArray(40, 'x')}}, false), false},
    };
    for (const Case& row : cases) {
        FakePlatform::shared().logLibrary->clear();
        // No row describes a picture's dimensions, so both calls fail in each of them. A refused
        // row logs once per call, which makes two.
        EXPECT_FALSE(Image::declaredSize(row.jpeg).isValid()) << row.name;
        EXPECT_TRUE(Image::decode(row.jpeg).isNull()) << row.name;
        // Refused before a decoder saw the bytes, which only the log line tells apart from a failed decode.
        EXPECT_EQ(refusalsLogged(), row.refused ? 2 : 0) << row.name;
    }
    // A real progressive photo passes.
    QImage bitmap(64, 48, QImage::Format_RGB32);
    bitmap.fill(Qt::darkCyan);
    QByteArray progressive;
    QBuffer buffer(&progressive);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A progressive JPEG spreads one picture over several scans, so the scan limit has to leave
    // room for it.
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(bitmap));
    EXPECT_EQ(Image::declaredSize(progressive), QSize(64, 48));
    EXPECT_EQ(Image::decode(progressive).bitmap().size(), QSize(64, 48));
}

TEST(ImageTest, OnlyAPictureThatReachesItsEndDecodesWhole)
{
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::darkCyan);
    for (const char* format : {"jpeg", "png"}) {
        const QByteArray whole = encoded(bitmap, format);
        EXPECT_EQ(Image::decodeWhole(whole).bitmap().size(), QSize(40, 30)) << format;
        // `cut` is the number of bytes taken off the end. Two removes exactly a JPEG's end marker,
        // or half of a PNG's last checksum; size minus 12 leaves just the first 12 bytes.
        for (const qsizetype cut : {qsizetype(2), whole.size() / 2, whole.size() - 12}) {
            EXPECT_TRUE(Image::decodeWhole(whole.left(whole.size() - cut)).isNull()) << format << " less " << cut;
        }
    }
    // BMP has no end marker to look for, yet a complete one must still be accepted.
    EXPECT_EQ(Image::decodeWhole(encoded(bitmap, "bmp")).bitmap().size(), QSize(40, 30));
    EXPECT_TRUE(Image::decodeWhole("a text file named picture.jpg").isNull());
}

TEST(ImageTest, FortyEightMegapixelPhotoDecodes)
{
    // 48 million pixels lie below the size refused earlier, so the limit must stay above this.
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
    // Qt::transparent is black with zero alpha and JPEG stores no alpha, so merely dropping it
    // would give black.
    bitmap.fill(Qt::transparent);
    const Image decoded = Image::decode(Image(bitmap).jpegData(1.0));
    EXPECT_GT(qGray(decoded.bitmap().pixel(4, 4)), 250);
}

} // namespace
} // namespace ImageTests
