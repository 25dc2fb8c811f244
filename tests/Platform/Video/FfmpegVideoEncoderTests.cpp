/*
 * Encodes short synthetic videos and checks the file as well as its pixels: it appears under its
 * name once finished, vanishes when abandoned and does not replace another file. The frames are
 * flat colours computed from their index, so a decoded picture shows which frame it was. The
 * fixture makes an encoder and appends frames numbered from 0; a test then finishes it, or drops
 * it by resetting the pointer. Leftovers are looked for after that reset, when the encoder's
 * destructor has run.
 */
#include "Platform/Video/FfmpegVideoEncoder.h"
#include "Support/VideoReadback.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace FfmpegVideoEncoderTests {
namespace {

// The level of each plane of frame `index` of the test videos, changing from frame to frame; colours near
// grey, so that none is clipped on the way back to RGB.
std::array<int, Yuv420Frame::planeCount> levels(int index)
{
    // Luma climbs 5 a frame from 40: index 7 gives 75, index 35 gives 215, and index 36 starts
    // again at 40. Chroma stays within 118 to 138, around the neutral 128.
    return {40 + index * 5 % 180, 118 + index % 20, 138 - index % 20};
}

// The frame is a view of its pixels, so they can be written through a const reference.
void fill(const Yuv420Frame& frame, int index)
{
    for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
        // Filled row by row through row(), so that any padding between rows is left alone, and
        // with each plane's own size.
        for (int y = 0; y < frame.planeSize(plane).height(); ++y) {
            std::fill_n(frame.row(plane, y), frame.planeSize(plane).width(),
                        static_cast<std::uint8_t>(levels(index)[plane]));
        }
    }
}

class FfmpegVideoEncoderTest : public testing::Test {
protected:
    // Returns null, with the failure recorded, when no encoder can be made, so callers check the
    // result before using it. EXPECT is used because ASSERT works only in functions returning
    // void.
    std::unique_ptr<VideoEncoder> encoderWithFrames(const QString& filePath, int frames)
    {
        auto encoder = factory.makeEncoder(filePath, {});
        EXPECT_TRUE(encoder) << (encoder ? "" : encoder.error().toStdString());
        if (!encoder) {
            return nullptr;
        }
        for (int index = 0; index < frames; ++index) {
            std::optional<Yuv420Frame> frame = (*encoder)->makeFrameBuffer();
            EXPECT_TRUE(frame);
            fill(*frame, index);
            EXPECT_TRUE((*encoder)->appendFrame(*frame, index));
        }
        return std::move(*encoder);
    }

    // Hidden files are listed too, so that a working file with a dotted name would not go
    // unnoticed.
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
    // Files that start out as temporary ones often carry owner-only permissions; the finished
    // video must be readable by others.
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOther);
}

TEST_F(FfmpegVideoEncoderTest, AbandonedVideoLeavesNothingBehind)
{
    auto encoder = encoderWithFrames(path, 30);
    ASSERT_TRUE(encoder);
    // Proves that something was on disk before the reset, without which the empty folder below
    // would show nothing.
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
    // The name was free when the encoder was made, so the clash has to be noticed at finish.
    EXPECT_FALSE(encoder->finish());
    EXPECT_FALSE(encoder->lastError().isEmpty());
    encoder.reset();

    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "earlier video");
    QFile raced(racedPath);
    ASSERT_TRUE(raced.open(QIODevice::ReadOnly));
    EXPECT_EQ(raced.readAll(), "other");
    // entryList sorts by name. Just the two foreign files remain, with no working file of the
    // dropped video.
    EXPECT_EQ(filesInFolder(), (QStringList{"raced.mp4", "video.mp4"}));
}

TEST_F(FfmpegVideoEncoderTest, RefusesFrameOfAnotherSize)
{
    auto encoder = encoderWithFrames(path, 0);
    ASSERT_TRUE(encoder);

    Yuv420Buffer small(QSize(100, 100));
    // Index 0 is where the other videos start too, so the size is all that is wrong with this
    // frame.
    EXPECT_FALSE(encoder->appendFrame(small.frame(), 0));
    EXPECT_FALSE(encoder->lastError().isEmpty());
}

// A frame drawn into the encoder's buffer and one drawn in memory of the caller's own are both encoded, in
// the order appended, with their own pixels.
TEST_F(FfmpegVideoEncoderTest, EncodesFramesDrawnInItsBufferOrElsewhere)
{
    constexpr int frames = 6;
    auto encoder = factory.makeEncoder(path, {});
    ASSERT_TRUE(encoder);
    Yuv420Buffer own(VideoFormat{}.frameSize);
    for (int index = 0; index < frames; ++index) {
        // Odd frames reuse one buffer, so appendFrame must be done with the pixels when it
        // returns; otherwise frame 1 could show what was drawn for frame 3.
        std::optional<Yuv420Frame> frame = index % 2 == 0 ? (*encoder)->makeFrameBuffer() : own.frame();
        ASSERT_TRUE(frame);
        // The factor 7 spreads the lumas to 40, 75, 110, 145, 180 and 215: steps of 35, far beyond
        // the tolerance of 3 below, so swapped frames cannot pass.
        fill(*frame, index * 7);
        ASSERT_TRUE((*encoder)->appendFrame(*frame, index));
    }
    ASSERT_TRUE((*encoder)->finish());

    for (int index = 0; index < frames; ++index) {
        const QImage decoded = VideoReadback::frame(path, index, VideoFormat{}.frameSize);
        ASSERT_FALSE(decoded.isNull()) << index;
        // The luma of the decoder's RGB, by BT.601 at limited range.
        const QRgb centre = decoded.pixel(256, 256);
        // White checks the scale: the weights add up to 219.859, times 255 / 256 is 219, plus 16
        // gives 235, the top of limited range.
        const double luma = 16 + (65.738 * qRed(centre) + 129.057 * qGreen(centre) + 25.064 * qBlue(centre)) / 256;
        EXPECT_NEAR(luma, levels(index * 7)[0], 3) << index;
    }
}

TEST_F(FfmpegVideoEncoderTest, RefusesFolderThatDoesNotExist)
{
    // The missing folder is not created on demand; the failure comes from makeEncoder, before any
    // frame is drawn.
    const auto encoder = factory.makeEncoder(QDir(folder.path()).filePath("missing/video.mp4"), {});

    ASSERT_FALSE(encoder);
    EXPECT_FALSE(encoder.error().isEmpty());
}

} // namespace
} // namespace FfmpegVideoEncoderTests
