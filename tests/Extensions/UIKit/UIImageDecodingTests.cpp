/*
 * Pictures are built in memory or read from a fixture, passed in as Base64 text or as a file path,
 * and the decoded result is checked for size and orientation. The same rules are expected on both
 * routes: bad input gives a null image instead of an error, and a picture that is stored turned
 * comes back with its sides swapped and its orientation set to up. An optional side length limits
 * how large the decoded bitmap gets.
 */
#include "Extensions/UIKit/UIImageDecoding.h"

#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace UIImageDecodingTests {
namespace {

// The fixture's bitmap is 48 x 32 and its file says it is seen turned right: upright it is 32 x 48.
QByteArray sidewaysPhoto()
{
    // A helper that returns a value cannot use ASSERT, so a failed open is recorded here and the
    // test carries on with empty bytes.
    QFile file(TestPaths::fixture(QStringLiteral("orientation-right.jpg")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(UIImageDecodingTest, StrictBase64OfAPictureGivesItUpright)
{
    const QString valid = QString::fromLatin1(encodedPicture(filledPicture(10, 6, Qt::red), "PNG").toBase64());
    // Qt's default Base64 decoding skips characters outside the alphabet, so a line break, a space
    // or a stray asterisk would pass unnoticed there; here each must be refused. The last entry is
    // correct Base64, and fails because its bytes are not a picture.
    const QString badTexts[] = {
        QString(),
        valid.left(8) + "\n" + valid.mid(8),
        valid.left(8) + " " + valid.mid(8),
        "data:image/png;base64," + valid,
        valid + "*",
        QString::fromLatin1(QByteArray("not a picture").toBase64()),
    };
    for (const QString& text : badTexts) {
        EXPECT_TRUE(UIImage::uprightFromBase64(text).isNull()) << text.left(40).toStdString();
    }

    EXPECT_EQ(UIImage::uprightFromBase64(valid).bitmap().size(), QSize(10, 6));
    const Image photo = UIImage::uprightFromBase64(QString::fromLatin1(sidewaysPhoto().toBase64()));
    EXPECT_EQ(photo.bitmap().size(), QSize(32, 48));
    EXPECT_EQ(photo.orientation(), ImageOrientation::up);
}

TEST(UIImageDecodingTest, AStoredFileGivesItsBytesAndItsPictureUpright)
{
    QTemporaryDir folder;
    const QString photoPath = folder.filePath(QStringLiteral("photo.jpg"));
    const QString textPath = folder.filePath(QStringLiteral("notes.txt"));
    for (const auto& [path, bytes] :
         {std::pair{photoPath, sidewaysPhoto()}, std::pair{textPath, QByteArray("notes")}}) {
        // The file object lives for one pass of the loop, so its destructor closes and flushes it
        // before the path is read below.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    EXPECT_EQ(UIImage::fileContents(photoPath), sidewaysPhoto());
    EXPECT_EQ(UIImage::uprightFromFile(photoPath).bitmap().size(), QSize(32, 48));
    EXPECT_TRUE(UIImage::uprightFromFile(textPath).isNull());
    EXPECT_TRUE(UIImage::fileContents(folder.filePath(QStringLiteral("missing.jpg"))).isEmpty());
    EXPECT_TRUE(UIImage::uprightFromFile(folder.filePath(QStringLiteral("missing.jpg"))).isNull());
}

TEST(UIImageDecodingTest, ASquareToFillDecodesThePictureOnlyAsLargeAsItNeedsUpright)
{
    struct FillCase {
        QByteArray bytes;
        int fillSide;
        QSize upright;
    };
    const QByteArray wide = encodedPicture(filledPicture(200, 100, Qt::red), "PNG");
    // The shorter side shrinks to the given length and the other keeps the proportion: 200 x 100
    // at 50 becomes 100 x 50. The sideways photo, stored as 48 x 32, is reduced to 24 x 16 and
    // then turned to 16 x 24. A length of 0 means full size.
    const FillCase cases[] = {
        {wide, 0, {200, 100}},
        {wide, 50, {100, 50}},
        {wide, 150, {200, 100}} /* never larger than stored */,
        {encodedPicture(filledPicture(100, 200, Qt::red), "JPG"), 50, {50, 100}},
        {sidewaysPhoto(), 16, {16, 24}} /* turned after decoding */,
    };
    for (const FillCase& fill : cases) {
        const Image decoded = UIImage::uprightFromBase64(QString::fromLatin1(fill.bytes.toBase64()), fill.fillSide);
        EXPECT_EQ(decoded.bitmap().size(), fill.upright) << fill.fillSide;
        EXPECT_EQ(decoded.orientation(), ImageOrientation::up);
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wide);
    // Closing writes out the buffered bytes, which must be on disk before the path is opened again
    // for decoding.
    file.close();
    const Image fromFile = UIImage::uprightFromFile(path, 50);
    EXPECT_EQ(fromFile.bitmap().size(), QSize(100, 50));
    EXPECT_EQ(fromFile.bitmap().pixelColor(50, 25), QColor(Qt::red));
}

} // namespace
} // namespace UIImageDecodingTests
