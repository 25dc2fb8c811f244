/*
 * Writes short videos into a temporary folder and judges the finished files from outside: the
 * order of their boxes, the stream's facts and the colours of decoded frames. The fixture owns the
 * folder, the writer and three pictures, and its write() turns the writer's URL into a local path,
 * or nothing when there is no file. The cancellation test builds its own writer over an encoder
 * factory that forwards to the real one and raises the cancel flag part-way.
 */
#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeLogLibrary.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/Video/FfmpegVideoEncoder.h"
#include "Support/CaseName.h"
#include "Support/VideoReadback.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

// The writer over the real H.264 encoder, read back by FFmpeg's tools.
namespace MorphingVideoEncodeTests {
namespace {

// RGB32 has no alpha, so these pictures are opaque and hide what they are drawn over.
Image solid(QColor colour, QSize size)
{
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap);
}

// Solid colours survive H.264 and the trip through yuv420p within a few levels.
constexpr int codecTolerance = 6;

void expectColour(QRgb actual, QColor expected, const std::string& where)
{
    EXPECT_NEAR(qRed(actual), expected.red(), codecTolerance) << where;
    EXPECT_NEAR(qGreen(actual), expected.green(), codecTolerance) << where;
    EXPECT_NEAR(qBlue(actual), expected.blue(), codecTolerance) << where;
}

class MorphingVideoEncodeTest : public testing::Test {
protected:
    std::optional<QString> write(const QString& fileName, double duration,
                                 const std::optional<Image>& watermark = std::nullopt)
    {
        const auto url = writer.write(fileName, pictures, watermark, duration);
        return url ? std::optional(url->toLocalFile()) : std::nullopt;
    }

    // Declared before the writer, whose callback reads it, so the folder outlives the writer. It
    // is deleted with its contents when the fixture goes.
    QTemporaryDir documents;
    MorphingVideoWriter writer{std::make_shared<FfmpegVideoEncoderFactory>(),
                               [this] { return std::optional(documents.path()); }, std::make_shared<FakeLogLibrary>(),
                               std::make_shared<FakeConsole>()};
    // Sizes unlike the frame's, so every picture is stretched.
    std::vector<Image> pictures{solid(QColor(200, 40, 40), {300, 200}), solid(QColor(40, 200, 40), {64, 64}),
                                solid(QColor(40, 40, 200), {520, 700})};
};

struct DurationCase {
    double durationSeconds;
    int expectedFrames;
};

class MorphingVideoEncodeDurationTest : public MorphingVideoEncodeTest,
                                        public testing::WithParamInterface<DurationCase> {};

TEST_P(MorphingVideoEncodeDurationTest, ReadsBackAsH264At512And60Fps)
{
    const auto path = write("clip", GetParam().durationSeconds);

    ASSERT_TRUE(path);
    // The index comes before the media data, so playback starts before the whole file is read.
    const QStringList boxes = VideoReadback::topLevelBoxes(*path);
    // indexOf answers -1 for an absent box, so without this check a missing moov would pass the
    // comparison below.
    ASSERT_TRUE(boxes.contains("moov")) << boxes.join(' ').toStdString();
    // A missing mdat gives -1 and fails here, so the zero-second movie must have one too.
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat"));
    // Nothing but the video is left in the folder.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files), QStringList{"clip.mp4"});
    const auto facts = VideoReadback::probe(*path);
    if (GetParam().expectedFrames == 0) {
        // MP4 keeps no track without samples: an empty movie.
        EXPECT_FALSE(facts);
        return;
    }
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "h264");
    EXPECT_EQ(facts->pixelFormat, "yuv420p");
    EXPECT_EQ(facts->width, 512);
    EXPECT_EQ(facts->height, 512);
    EXPECT_EQ(facts->frameRate, "60/1");
    EXPECT_EQ(facts->frameCount, GetParam().expectedFrames);
}

// The count is the duration times 60 with the fraction dropped: 1.01 s gives 60.6, hence 60
// frames.
INSTANTIATE_TEST_SUITE_P(Durations, MorphingVideoEncodeDurationTest,
                         testing::Values(DurationCase{0, 0}, DurationCase{1.01, 60}, DurationCase{3, 180}),
                         [](const auto& testInfo) { return caseName(testInfo.param.durationSeconds) + "s"; });

TEST_F(MorphingVideoEncodeTest, CrossFadesThePicturesInOrder)
{
    const auto path = write("fade", 3);
    ASSERT_TRUE(path);

    struct Expected {
        int frame;
        // Three pictures make two fades of 90 frames. Frame 45 is halfway through the first, so
        // red is (200 + 40) / 2 = 120 and green the same. Frame 179 is 89/90 through the second:
        // green is 40 + 160/90, about 42, and blue 200 - 160/90, about 198.
        QColor colour;
    };
    // Frame 90 is the second picture alone; frame 179 still shows a ninetieth of the second picture.
    for (const Expected& expected : {Expected{0, QColor(200, 40, 40)}, Expected{45, QColor(120, 120, 40)},
                                     Expected{90, QColor(40, 200, 40)}, Expected{179, QColor(40, 42, 198)}}) {
        const QImage frame = VideoReadback::frame(*path, expected.frame, {512, 512});
        ASSERT_FALSE(frame.isNull()) << expected.frame;
        // Two opposite corners and the centre together show that the picture was stretched over
        // the whole frame.
        for (const QPoint point : {QPoint(8, 8), QPoint(256, 256), QPoint(503, 503)}) {
            expectColour(frame.pixel(point), expected.colour, "frame " + std::to_string(expected.frame));
        }
    }
}

TEST_F(MorphingVideoEncodeTest, WatermarkAssetShowsInTheUpperRightOnly)
{
    // Over black a watermark can only brighten a pixel, which lets the comparison below look in
    // one direction.
    pictures = {solid(Qt::black, {100, 100})};
    const Image watermark = Image::decode(Resources::data("Images/watermarks.png"));
    ASSERT_FALSE(watermark.isNull());
    // A sixtieth of a second is a single frame, enough for a still comparison.
    const auto plain = write("plain", 1.0 / 60);
    const auto marked = write("marked", 1.0 / 60, watermark);
    ASSERT_TRUE(plain && marked);

    const QImage plainFrame = VideoReadback::frame(*plain, 0, {512, 512});
    const QImage markedFrame = VideoReadback::frame(*marked, 0, {512, 512});
    ASSERT_FALSE(plainFrame.isNull() || markedFrame.isNull());
    // True as soon as one pixel of the area is more than 40 grey levels brighter with the
    // watermark; smaller differences count as codec noise. The loops include bottom() and right(),
    // which for a QRect are the last row and column inside it.
    const auto differs = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(markedFrame.pixel(x, y)) > qGray(plainFrame.pixel(x, y)) + 40) {
                    return true;
                }
            }
        }
        return false;
    };
    // The expected badge is worked out here from plain numbers and not asked of the renderer: 0.3
    // x 512 = 153.6 pixels wide, in the watermark's own proportions, with its left edge at 512 -
    // 153.6 - 20 = 338.4.
    const double width = 0.3 * 512;
    const double height = width * watermark.size().height() / watermark.size().width();
    const QRect badge = QRectF(512 - width - 20, 20, width, height).toRect();
    EXPECT_TRUE(differs(badge.adjusted(8, 8, -8, -8)));
    // Beyond a few pixels of codec blur, the rest of the frame is untouched, the lower right included.
    EXPECT_FALSE(differs(QRect(0, 0, 512, 12)));
    // The areas to the left and below stop 8 pixels short of the badge, leaving room for blur. The
    // strip at x = 504 lies inside the 20-pixel right margin, 12 pixels from the badge.
    EXPECT_FALSE(differs(QRect(0, 0, badge.left() - 8, 512)));
    EXPECT_FALSE(differs(QRect(0, badge.bottom() + 8, 512, 512 - badge.bottom() - 8)));
    EXPECT_FALSE(differs(QRect(504, 0, 8, 512)));
}

// The real encoder, with the writer's cancel flag set once a given frame is appended, as a closing app
// sets it while a video is being written.
class CancellingEncoderFactory final : public VideoEncoderFactory {
public:
    // The flag is kept by reference and must outlive the factory and its encoders.
    CancellingEncoderFactory(std::atomic_bool& cancel, std::int64_t cancelAfterFrame)
        : m_cancel(cancel)
        , m_cancelAfterFrame(cancelAfterFrame)
    {
    }

    std::expected<std::unique_ptr<VideoEncoder>, QString> makeEncoder(const QString& path,
                                                                      const VideoFormat& format) override
    {
        auto real = m_real.makeEncoder(path, format);
        if (!real) {
            return std::unexpected(real.error());
        }
        // The encoder refers back to this factory for the count and the flag, so the factory must
        // outlive it.
        return std::make_unique<Encoder>(std::move(*real), *this);
    }

    // Counts calls to appendFrame, including ones the real encoder refuses.
    std::int64_t framesAppended = 0;

private:
    class Encoder final : public VideoEncoder {
    public:
        Encoder(std::unique_ptr<VideoEncoder> real, CancellingEncoderFactory& factory)
            : m_real(std::move(real))
            , m_factory(factory)
        {
        }
        std::optional<Yuv420Frame> makeFrameBuffer() override { return m_real->makeFrameBuffer(); }
        bool appendFrame(const Yuv420Frame& frame, std::int64_t frameIndex) override
        {
            // The frame goes to the real encoder before the flag is raised, so cancelling takes
            // effect after this frame and not in place of it.
            const bool appended = m_real->appendFrame(frame, frameIndex);
            ++m_factory.framesAppended;
            if (frameIndex == m_factory.m_cancelAfterFrame) {
                m_factory.m_cancel = true;
            }
            return appended;
        }
        bool finish() override { return m_real->finish(); }
        QString lastError() const override { return m_real->lastError(); }

    private:
        std::unique_ptr<VideoEncoder> m_real;
        CancellingEncoderFactory& m_factory;
    };

    FfmpegVideoEncoderFactory m_real;
    std::atomic_bool& m_cancel;
    std::int64_t m_cancelAfterFrame;
};

TEST_F(MorphingVideoEncodeTest, CancelledMidVideoAnswersNoFileAndLeavesNothingBehind)
{
    std::atomic_bool cancel = false;
    // Frames are numbered from 0, so cancelling after frame 30 means 31 frames were appended.
    const auto encoders = std::make_shared<CancellingEncoderFactory>(cancel, 30);
    const MorphingVideoWriter cancellable(
        encoders, [this] { return std::optional(documents.path()); }, std::make_shared<FakeLogLibrary>(),
        std::make_shared<FakeConsole>());

    EXPECT_FALSE(cancellable.write("closing", pictures, std::nullopt, 3, cancel));

    // Stopped at the next frame, not after the whole video.
    EXPECT_EQ(encoders->framesAppended, 31);
    // Hidden files are listed too, so a partial file under a dotted name would be noticed.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
} // namespace MorphingVideoEncodeTests
