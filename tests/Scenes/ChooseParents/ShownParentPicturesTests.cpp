#include "Platform/Foundation/Image.h"
#include "Scenes/ChooseParents/ShownParentPictures.h"
#include "Support/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace ShownParentPicturesTests {
namespace {

QByteArray photoOfSize(QSize size, QColor colour = Qt::darkCyan)
{
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap).jpegData(0.9);
}

TEST(ShownParentPicturesTest, APictureIsDecodedOnceAtTheSizeShownAndAgainOnlyForALargerCell)
{
    const QByteArray photo = photoOfSize(QSize(900, 1200));
    ShownParentPictures pictures;

    const QImage shown = pictures.upright(photo, QSize(265, 282));
    // The shorter side covers the cell's longer one: the photo is decoded reduced.
    EXPECT_GE(shown.width(), 282);
    EXPECT_LT(shown.height(), 1200);

    // Configured again, by a rebuild with the same picture in a fresh copy of its bytes: the same pixels.
    const QByteArray again(photo.constData(), photo.size());
    EXPECT_EQ(pictures.upright(again, QSize(265, 282)).cacheKey(), shown.cacheKey());
    EXPECT_EQ(pictures.upright(again, QSize(100, 100)).cacheKey(), shown.cacheKey()) << "a smaller cell";

    const QImage larger = pictures.upright(photo, QSize(500, 600));
    EXPECT_NE(larger.cacheKey(), shown.cacheKey());
    EXPECT_GE(std::min(larger.width(), larger.height()), 600);
    // A cell larger than the picture shows it whole, and so does every later one.
    const QImage whole = pictures.upright(photo, QSize(2000, 2000));
    EXPECT_EQ(whole.size(), QSize(900, 1200));
    EXPECT_EQ(pictures.upright(photo, QSize(3000, 3000)).cacheKey(), whole.cacheKey());

    EXPECT_TRUE(pictures.upright("no picture", QSize(265, 282)).isNull());
    // A photo the camera stored sideways (48 x 32, turned right) stands upright.
    QFile sideways(TestPaths::fixture("orientation-right.jpg"));
    ASSERT_TRUE(sideways.open(QIODevice::ReadOnly));
    EXPECT_EQ(pictures.upright(sideways.readAll(), QSize(200, 200)).size(), QSize(32, 48));
}

TEST(ShownParentPicturesTest, TheLastPicturesShownAreKept)
{
    ShownParentPictures pictures;
    std::vector<QByteArray> photos;
    std::vector<qint64> keys;
    for (std::size_t index = 0; index <= ShownParentPictures::keptPictures; ++index) {
        photos.push_back(photoOfSize(QSize(40, 30), QColor::fromHsv(int(index) * 30, 200, 200)));
        keys.push_back(pictures.upright(photos.back(), QSize(20, 20)).cacheKey());
    }
    EXPECT_NE(pictures.upright(photos.front(), QSize(20, 20)).cacheKey(), keys.front()) << "the oldest went";
    EXPECT_EQ(pictures.upright(photos.back(), QSize(20, 20)).cacheKey(), keys.back());
}

} // namespace
} // namespace ShownParentPicturesTests
