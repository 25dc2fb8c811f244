/*
 * Checks how stored pixels, orientation and scale work together when a picture is decoded and
 * written as JPEG. Decoding leaves the bitmap as stored and keeps the orientation beside it, while
 * size() gives the upright measure divided by the scale. Input that cannot be decoded gives a null
 * picture, and a null picture gives empty JPEG data.
 */
#include "Platform/Image.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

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
            // JPEG is lossy, so each corner is only sorted into light or dark, not compared
            // exactly.
            EXPECT_EQ(qGray(decoded.bitmap().pixel(corner)) > 128, qGray(upright.pixel(corner)) > 128);
        }
    }
    // Turning right makes 40 x 30 into 30 x 40, and the scale of 2 halves that to 15 x 20.
    EXPECT_EQ(Image(bitmap, ImageOrientation::right, 2.0).size(), QSizeF(15, 20));
}

TEST(ImageTest, DecodingKeepsTheFilesOrientationWithoutApplyingIt)
{
    const Image decoded = Image::load(CORVEL_FIXTURES_DIR "/orientation-right.jpg");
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

TEST(ImageTest, FortyEightMegapixelPhotoDecodes)
{
    // At 4 bytes a pixel this takes 8000 x 6000 x 4 = 192,000,000 bytes, so any allocation limit
    // in the decoder has to lie above that.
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
    // JPEG has no alpha, and Qt::transparent is black underneath: dropping the alpha without
    // blending onto white would give a grey near 0 here.
    EXPECT_GT(qGray(decoded.bitmap().pixel(4, 4)), 250);
}
