#include "Platform/Video/FfmpegVideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FfmpegVideoEncoderTests {
namespace {

class FfmpegVideoEncoderTest : public testing::Test {
protected:
    std::unique_ptr<VideoEncoder> encoderWithFrames(const QString& filePath, int frames)
    {
        auto encoder = factory.makeEncoder(filePath, {});
        EXPECT_TRUE(encoder) << (encoder ? "" : encoder.error().toStdString());
        if (!encoder) {
            return nullptr;
        }
        for (int index = 0; index < frames; ++index) {
            std::optional<QImage> frame = (*encoder)->makeFrameBuffer();
            EXPECT_TRUE(frame);
            frame->fill(QColor::fromHsv(index * 7 % 360, 200, 200));
            EXPECT_TRUE((*encoder)->appendFrame(*frame, index));
        }
        return std::move(*encoder);
    }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    QString path = QDir(folder.path()).filePath("video.mp4");
    FfmpegVideoEncoderFactory factory;
};

TEST_F(FfmpegVideoEncoderTest, FileAppearsOnlyWhenFinished)
{
    auto encoder = encoderWithFrames(path, 30);
    ASSERT_TRUE(encoder);
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(encoder->finish());
    encoder.reset();

    EXPECT_EQ(filesInFolder(), QStringList{"video.mp4"});
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOther);
}

TEST_F(FfmpegVideoEncoderTest, AbandonedVideoLeavesNothingBehind)
{
    auto encoder = encoderWithFrames(path, 30);
    ASSERT_TRUE(encoder);
    ASSERT_FALSE(filesInFolder().isEmpty());

    encoder.reset();

    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(FfmpegVideoEncoderTest, ExistingFileIsKept)
{
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier video");
    }
    EXPECT_FALSE(factory.makeEncoder(path, {}));

    // A file that appears while a video is written is kept as well, and the new video is dropped.
    const QString racedPath = QDir(folder.path()).filePath("raced.mp4");
    auto encoder = encoderWithFrames(racedPath, 5);
    ASSERT_TRUE(encoder);
    {
        QFile raced(racedPath);
        ASSERT_TRUE(raced.open(QIODevice::WriteOnly));
        raced.write("other");
    }
    EXPECT_FALSE(encoder->finish());
    EXPECT_FALSE(encoder->lastError().isEmpty());
    encoder.reset();

    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "earlier video");
    QFile raced(racedPath);
    ASSERT_TRUE(raced.open(QIODevice::ReadOnly));
    EXPECT_EQ(raced.readAll(), "other");
    EXPECT_EQ(filesInFolder(), (QStringList{"raced.mp4", "video.mp4"}));
}

TEST_F(FfmpegVideoEncoderTest, RefusesFrameOfAnotherSize)
{
    auto encoder = encoderWithFrames(path, 0);
    ASSERT_TRUE(encoder);

    EXPECT_FALSE(encoder->appendFrame(QImage(100, 100, QImage::Format_RGB32), 0));
    EXPECT_FALSE(encoder->lastError().isEmpty());
}

TEST_F(FfmpegVideoEncoderTest, RefusesFolderThatDoesNotExist)
{
    const auto encoder = factory.makeEncoder(QDir(folder.path()).filePath("missing/video.mp4"), {});

    ASSERT_FALSE(encoder);
    EXPECT_FALSE(encoder.error().isEmpty());
}

} // namespace
} // namespace FfmpegVideoEncoderTests
