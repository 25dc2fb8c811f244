/*
 * Checks the writer's frames and its handling of failures without encoding anything: a fake
 * encoder factory keeps a recording of the frames, their indices and how the encoder ended. Tests
 * set up the fake's failures or the folder first, call write(), then read the recording, the log
 * and the console. Pixels are judged in two ways, by YUV samples at chosen points against a plain
 * colour, and by the average difference per plane against the same frame painted with QPainter.
 */
#include "Extensions/UIKit/MorphingFrameRenderer.h"
#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "Extensions/UIKit/YuvBlending.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeLogLibrary.h"
#include "Fakes/FakeVideoEncoder.h"
#include "Platform/Foundation/Resources.h"
#include "Support/CaseName.h"
#include "Support/TestPaths.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace MorphingVideoWriterTests {
namespace {

// The default size differs from the 512 x 512 frame in both size and shape, so even plain colours
// go through the writer's stretching.
Image solid(QColor colour, QSize size = {64, 48})
{
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap);
}

// The frame as a painter draws it into a 32-bit RGB bitmap, step by step as the video's frames are defined:
// clear, the lower picture stretched at full alpha, the upper one over it at the blend's alpha, the
// watermark at its alpha. The writer makes its frames another way; they must look the same.
QImage paintedFrame(const std::vector<Image>& images, const std::optional<Image>& watermark, double progress)
{
    QImage frame(MorphingVideoWriter::frameSidePixels, MorphingVideoWriter::frameSidePixels, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto stretched = [&](const Image& picture) {
        // Both sides are stretched to the square frame, whatever the picture's proportions.
        return picture.bitmap().scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    // The choice of pictures and alpha comes from the renderer itself, so this frame checks how
    // they are drawn, not which are chosen. The fixed colours of the cross-fade cases check the
    // choice.
    const MorphingFrameRenderer::Blend blend =
        MorphingFrameRenderer::blendAt(progress, static_cast<int>(images.size()));
    painter.drawImage(0, 0, stretched(images[blend.lower]));
    // Without an upper picture the lower one stays as drawn, at full alpha.
    if (blend.upper) {
        painter.setOpacity(blend.alpha);
        painter.drawImage(0, 0, stretched(images[*blend.upper]));
    }
    if (watermark) {
        // setOpacity replaces the blend's alpha and does not multiply with it, so the watermark is
        // equally strong throughout a fade.
        painter.setOpacity(MorphingFrameRenderer::watermarkAlpha);
        painter.drawImage(MorphingFrameRenderer::watermarkRect(watermark->size(), frame.size()), watermark->bitmap());
    }
    return frame;
}

// How far apart two frames are on average, on each plane, in levels.
std::array<double, Yuv420Frame::planeCount> meanDifference(const Yuv420Buffer& actual, const Yuv420Buffer& expected)
{
    std::array<double, Yuv420Frame::planeCount> means{};
    for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
        // In 4:2:0 the chroma planes have half the width and height, 256 x 256 for a 512 x 512
        // frame, so each plane is averaged over its own number of samples.
        const QSize size = expected.planeSize(plane);
        double sum = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Absolute differences, so that a sample too bright does not cancel one too dark.
                sum += std::abs(actual.at(plane, x, y) - expected.at(plane, x, y));
            }
        }
        means[plane] = sum / (size.width() * size.height());
    }
    return means;
}

void expectLooksPainted(const Yuv420Buffer& frame, const QImage& painted, const std::string& which)
{
    // meanDifference reads the actual frame at the expected frame's coordinates, so the sizes must
    // agree first.
    ASSERT_EQ(frame.size(), painted.size()) << which;
    const auto means = meanDifference(frame, YuvBlending::converted(painted));
    for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
        // An average within one level leaves room for rounding and slightly different scaling, but
        // not for a wrong alpha over a large area. It can hide a small local error, which the
        // point checks are there to find.
        EXPECT_LE(means[plane], 1.0) << which << ", plane " << plane;
    }
}

// The luma and the two chroma samples that show the frame's pixel `point`.
std::array<int, 3> samplesAt(const Yuv420Buffer& frame, QPoint point)
{
    // One chroma sample covers 2 x 2 pixels, hence the halved coordinates: pixel (511, 511) reads
    // chroma sample (255, 255).
    return {frame.at(0, point.x(), point.y()), frame.at(1, point.x() / 2, point.y() / 2),
            frame.at(2, point.x() / 2, point.y() / 2)};
}

std::array<int, 3> samplesOf(QColor colour)
{
    // Two by two pixels is the smallest bitmap that fills a whole chroma sample. Going through the
    // same conversion as the painted frames saves repeating its formula here.
    QImage pixels(2, 2, QImage::Format_RGB32);
    pixels.fill(colour);
    return samplesAt(YuvBlending::converted(pixels), QPoint(0, 0));
}

// The default tolerance of one level is for blended pixels, where rounding may differ; tests pass
// 0 where a single picture must come through unchanged.
void expectSamplesNear(const Yuv420Buffer& frame, QPoint point, QColor colour, int tolerance = 1)
{
    const std::array<int, 3> actual = samplesAt(frame, point);
    const std::array<int, 3> expected = samplesOf(colour);
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_NEAR(actual[plane], expected[plane], tolerance)
            << point.x() << "," << point.y() << ", plane " << plane << " of " << colour.name().toStdString();
    }
}

class MorphingVideoWriterTest : public testing::Test {
protected:
    std::optional<QUrl> write(const QString& fileName, const std::vector<Image>& images, double duration,
                              const std::optional<Image>& watermark = std::nullopt)
    {
        return writer.write(fileName, images, watermark, duration);
    }

    std::shared_ptr<FakeVideoRecording> onlyRecording() const
    {
        // A non-fatal check, because GoogleTest's fatal ones need a function that returns void.
        // With several recordings the first is returned, and null is returned when there are none.
        EXPECT_EQ(encoders->recordings.size(), 1u);
        return encoders->recordings.empty() ? nullptr : encoders->recordings.front();
    }

    QTemporaryDir documents;
    // Initialised from documents, so it must stay declared after it.
    std::optional<QString> documentsPath = documents.path();
    std::shared_ptr<FakeVideoEncoderFactory> encoders = std::make_shared<FakeVideoEncoderFactory>();
    std::shared_ptr<FakeLogLibrary> logLibrary = std::make_shared<FakeLogLibrary>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    // The callback reads documentsPath when it is called, so a test can still clear the path after
    // the writer is built.
    MorphingVideoWriter writer{encoders, [this] { return documentsPath; }, logLibrary, console};
    std::vector<Image> threePictures{solid(Qt::red), solid(Qt::green), solid(Qt::blue)};
};

struct FrameCountCase {
    double durationSeconds;
    int expectedFrames;
};

class MorphingVideoFrameCountTest : public MorphingVideoWriterTest,
                                    public testing::WithParamInterface<FrameCountCase> {};

TEST_P(MorphingVideoFrameCountTest, AppendsEveryFrameAtItsIndexThenFinishes)
{
    const auto url = write("abc_boy_video", threePictures, GetParam().durationSeconds);

    ASSERT_TRUE(url);
    EXPECT_EQ(url->toLocalFile(), QDir(documents.path()).filePath("abc_boy_video.mp4"));
    const auto recording = onlyRecording();
    EXPECT_EQ(recording->path, url->toLocalFile());
    EXPECT_EQ(recording->format.frameSize, QSize(512, 512));
    EXPECT_EQ(recording->format.framesPerSecond, 60);
    // Fatal, because the loop below indexes up to the expected count.
    ASSERT_EQ(recording->frameIndices.size(), static_cast<size_t>(GetParam().expectedFrames));
    for (int index = 0; index < GetParam().expectedFrames; ++index) {
        EXPECT_EQ(recording->frameIndices[index], index);
    }
    EXPECT_TRUE(recording->finished);
    EXPECT_EQ(console->printed(), QStringList{"Finished writing video"});
    EXPECT_TRUE(logLibrary->lines().empty());
}

// The duration times 60 loses its fraction: 0.99 s is 59.4 and gives 59 frames, 1.01 s is 60.6 and
// gives 60. A negative duration is treated as zero, and both still finish and answer a file
// without frames.
INSTANTIATE_TEST_SUITE_P(Durations, MorphingVideoFrameCountTest,
                         testing::Values(FrameCountCase{3, 180}, FrameCountCase{1.01, 60}, FrameCountCase{0, 0},
                                         FrameCountCase{0.99, 59}, FrameCountCase{-1, 0}),
                         [](const auto& testInfo) { return caseName(testInfo.param.durationSeconds) + "s"; });

TEST_F(MorphingVideoWriterTest, SinglePictureIsAloneOnEveryFrame)
{
    ASSERT_TRUE(write("single", {solid(QColor(10, 200, 30))}, 1));

    const auto recording = onlyRecording();
    ASSERT_EQ(recording->frames.size(), 60u);
    QImage expected(512, 512, QImage::Format_RGB32);
    expected.fill(QColor(10, 200, 30));
    for (const Yuv420Buffer& frame : recording->frames) {
        // Exact equality on the whole frame: a lone picture must not be blended with anything, at
        // the start of the video or at its end.
        EXPECT_EQ(frame, YuvBlending::converted(expected));
    }
}

TEST_F(MorphingVideoWriterTest, DrawsBitmapAsStoredWithoutOrientationAndStretched)
{
    // A sideways-tagged 30 x 10 bitmap: left half red, right half blue, as stored.
    QImage bitmap(30, 10, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    for (int y = 0; y < 10; ++y) {
        for (int x = 15; x < 30; ++x) {
            bitmap.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    // If the orientation were applied, the colours would split top from bottom and the two left
    // corners would differ.
    ASSERT_TRUE(write("sideways", {Image(bitmap, ImageOrientation::right)}, 1.0 / 60));

    // The recording is also held by the factory, so this reference stays valid after the returned
    // pointer is gone.
    const Yuv420Buffer& frame = onlyRecording()->frames.at(0);
    // The halves meet at x = 256, where smooth scaling mixes them; the points at 200 and 310 keep
    // clear of that seam.
    for (const QPoint corner : {QPoint(0, 0), QPoint(0, 511), QPoint(200, 256)}) {
        expectSamplesNear(frame, corner, Qt::red, 0);
    }
    for (const QPoint corner : {QPoint(511, 0), QPoint(511, 511), QPoint(310, 256)}) {
        expectSamplesNear(frame, corner, Qt::blue, 0);
    }
}

TEST_F(MorphingVideoWriterTest, RetriesAFrameWhoseBufferCannotBeMadeWithinTheBound)
{
    // Frame 7 fails on all but its last allowed attempt, the most a frame may fail without ending
    // the video.
    encoders->failures.frameBufferFailures = {{7, MorphingVideoWriter::maxAttemptsPerFrame - 1}};

    ASSERT_TRUE(write("retried", threePictures, 1));

    const auto recording = onlyRecording();
    EXPECT_EQ(recording->frames.size(), 60u);
    // One request for each of the 60 frames, plus one for each failed attempt at frame 7.
    EXPECT_EQ(recording->frameBufferRequests, 60 + MorphingVideoWriter::maxAttemptsPerFrame - 1);
    EXPECT_TRUE(recording->finished);
}

// Each failing step: the writer answers no file, drops the encoder unfinished (so its partial file goes),
// and says why.
struct FailureCase {
    const char* name;
    FakeVideoEncoderFactory::Failures failures;
    const char* expectedLogPrefix;
    QStringList expectedConsole;
};

class MorphingVideoFailureTest : public MorphingVideoWriterTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(MorphingVideoFailureTest, AnswersNoFileAndAbandonsTheEncoder)
{
    // Set before write(), because the encoder is made during that call.
    encoders->failures = GetParam().failures;

    EXPECT_FALSE(write("failing", threePictures, 3));

    const auto recording = onlyRecording();
    // Abandoned means released without a successful finish.
    EXPECT_TRUE(recording->abandoned);
    ASSERT_EQ(logLibrary->lines().size(), 1u);
    EXPECT_EQ(logLibrary->lines().front().level, LogLevel::error);
    EXPECT_TRUE(logLibrary->lines().front().message.startsWith(GetParam().expectedLogPrefix))
        << logLibrary->lines().front().message.toStdString();
    EXPECT_EQ(console->printed(), GetParam().expectedConsole);
}

// Frame 90 uses up its allowed attempts, one more failure than the retry test sets. When finishing
// fails, the console still gets its finished line, and the log entry is what tells the failure
// apart.
INSTANTIATE_TEST_SUITE_P(
    Steps, MorphingVideoFailureTest,
    testing::Values(FailureCase{"BufferNeverMade",
                                {.frameBufferFailures = {{90, MorphingVideoWriter::maxAttemptsPerFrame}}},
                                "Cannot make frame 90 ",
                                {}},
                    FailureCase{"AppendFails", {.appendFailsAt = 10}, "Cannot append frame 10 ", {}},
                    FailureCase{
                        "FinishFails", {.finishFails = true}, "Cannot complete the video", {"Finished writing video"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MorphingVideoWriterTest, RefusedWriterPrintsItsConsoleLine)
{
    encoders->failures.refuseWith = "a file is already there";

    EXPECT_FALSE(write("taken", threePictures, 3));

    // The console gets a fixed line, while the reason given by the encoder factory goes to the
    // log.
    EXPECT_EQ(console->printed(), QStringList{"Failed to create asset writer"});
    ASSERT_EQ(logLibrary->lines().size(), 1u);
    EXPECT_TRUE(logLibrary->lines().front().message.endsWith("a file is already there"));
}

TEST_F(MorphingVideoWriterTest, MissingDocumentsDirectoryIsLoggedWithoutWriting)
{
    documentsPath = std::nullopt;

    EXPECT_FALSE(write("abc_video", threePictures, 3));

    // The folder is looked up before an encoder is made, so nothing has to be undone when it is
    // missing.
    EXPECT_TRUE(encoders->recordings.empty());
    ASSERT_EQ(logLibrary->lines().size(), 1u);
    EXPECT_EQ(logLibrary->lines().front().level, LogLevel::error);
    EXPECT_EQ(logLibrary->lines().front().message, "Cannot reach file manager directory");
    EXPECT_TRUE(console->printed().isEmpty());
}

TEST_F(MorphingVideoWriterTest, RefusesBadInputBeforeMakingAnEncoder)
{
    struct BadInput {
        QString fileName;
        std::vector<Image> images;
        double duration;
    };
    // The first five names are not plain file names: empty, a dot entry, or holding a separator,
    // so that "../escape" would land outside the folder. The last duration is finite but asks for
    // 1e9 x 60 = 6e10 frames, more than a 32-bit int can hold.
    const std::vector<BadInput> cases{
        {"", threePictures, 3},
        {".", threePictures, 3},
        {"..", threePictures, 3},
        {"../escape", threePictures, 3},
        {"sub/name", threePictures, 3},
        {"no_pictures", {}, 3},
        {"endless", threePictures, std::numeric_limits<double>::infinity()},
        {"not_a_number", threePictures, std::numeric_limits<double>::quiet_NaN()},
        {"too_long", threePictures, 1e9},
    };
    for (const BadInput& input : cases) {
        // Clearing the log for each row ties the single expected line to that row's input.
        logLibrary->clear();
        EXPECT_FALSE(write(input.fileName, input.images, input.duration)) << input.fileName.toStdString();
        EXPECT_EQ(logLibrary->lines().size(), 1u) << input.fileName.toStdString();
    }
    EXPECT_TRUE(encoders->recordings.empty());
    // Also shows that no "sub" folder was created for the name with a separator.
    EXPECT_TRUE(QDir(documents.path()).isEmpty());
}

struct BlendCase {
    int frameIndex;
    QRgb expected;
};

class MorphingVideoCrossFadeTest : public MorphingVideoWriterTest, public testing::WithParamInterface<BlendCase> {};

// Red fades into green over frames 0-89, green into blue over frames 90-179; blue is never alone.
TEST_P(MorphingVideoCrossFadeTest, BlendsTheTwoPicturesOfTheFramesSegment)
{
    ASSERT_TRUE(write("fade", threePictures, 3));

    const Yuv420Buffer& frame = onlyRecording()->frames.at(GetParam().frameIndex);
    for (const QPoint point : {QPoint(0, 0), QPoint(256, 256), QPoint(511, 511)}) {
        expectSamplesNear(frame, point, QColor(GetParam().expected));
    }
    // Progress is the frame index over the 180 frames of three seconds, so it stays below 1: the
    // last frame has 179/180.
    expectLooksPainted(frame, paintedFrame(threePictures, std::nullopt, GetParam().frameIndex / 180.0),
                       "frame " + std::to_string(GetParam().frameIndex));
}

// Frame 45 is half of the first fade, so 127.5 rounds to 128 in red and green. Frame 179 is 89/90
// through the second: green keeps 255/90, about 3, and blue reaches about 252.
INSTANTIATE_TEST_SUITE_P(Frames, MorphingVideoCrossFadeTest,
                         testing::Values(BlendCase{0, qRgb(255, 0, 0)}, BlendCase{45, qRgb(128, 128, 0)},
                                         BlendCase{90, qRgb(0, 255, 0)}, BlendCase{179, qRgb(0, 3, 252)}),
                         [](const auto& testInfo) { return "frame" + std::to_string(testInfo.param.frameIndex); });

TEST_F(MorphingVideoWriterTest, WatermarkSitsInTheUpperRightAtItsAlpha)
{
    // 400 x 200 pixels at scale 2: 200 x 100 points, drawn 153.6 x 76.8 pixels, 20 from the top and right.
    QImage white(400, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(write("marked", {solid(Qt::black)}, 1.0 / 60, Image(white, ImageOrientation::up, 2.0)));

    const Yuv420Buffer& frame = onlyRecording()->frames.at(0);
    // Inside: white at 0.8 over black.
    for (const QPoint inside : {QPoint(340, 22), QPoint(490, 22), QPoint(340, 94), QPoint(490, 94)}) {
        // 0.8 x 255 = 204. The badge spans x from 338.4 to 492 and y from 20 to 96.8, so these
        // four points lie within three pixels of its edges and would catch a small shift.
        expectSamplesNear(frame, inside, QColor(204, 204, 204));
    }
    // Outside: the margins, the left of the badge and the lower right where a flipped origin would put it.
    for (const QPoint outside :
         {QPoint(400, 18), QPoint(494, 50), QPoint(336, 50), QPoint(400, 99), QPoint(400, 450), QPoint(120, 50)}) {
        // Four of the points lie within three pixels outside the badge. (120, 50) would be covered
        // if it sat on the left. Nothing is blended here, so black must be exact.
        expectSamplesNear(frame, outside, Qt::black, 0);
    }
}

QImage fixture(const QString& name)
{
    return Image::load(TestPaths::fixture("faces/" + name)).bitmap();
}

// Opaque where it is drawn, clear around it, half transparent in its middle band.
Image translucentPicture()
{
    QImage bitmap(300, 200, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setBrush(QColor(250, 200, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(20, 20, 260, 160));
    // Drawn over the opaque ellipse, the band gives opaque pixels; it stays half transparent where
    // it reaches past the ellipse, near the left and right ends.
    painter.fillRect(QRect(0, 80, 300, 40), QColor(20, 90, 220, 128));
    // Painting ends before the bitmap is handed on, since copying a QImage with an active painter
    // makes a deep copy.
    painter.end();
    return Image(bitmap);
}

// Photos, a picture with alpha as the upper and as the lower picture, and the watermark asset: every frame
// looks as the painter draws it, within a level on average.
TEST_F(MorphingVideoWriterTest, FramesOfPhotosLookAsPainted)
{
    // In the middle of three, the translucent picture is the upper one in frames 0 to 29 and the
    // lower one from frame 30 on.
    const std::vector<Image> pictures{Image(fixture("grace_hopper.jpg")), translucentPicture(),
                                      Image(fixture("astronaut.jpg"))};
    const Image watermark = Image::decode(Resources::data("Images/watermarks.png"));
    ASSERT_FALSE(watermark.isNull());
    for (const auto& picture : pictures) {
        ASSERT_FALSE(picture.isNull());
    }
    ASSERT_TRUE(write("photos", pictures, 1, watermark));

    const auto recording = onlyRecording();
    ASSERT_EQ(recording->frames.size(), 60u);
    // The two fades are 30 frames long; the indices take the first and last frame of each and one
    // near its middle, so the change of pictures between 29 and 30 is covered from both sides.
    for (const int index : {0, 15, 29, 30, 44, 59}) {
        expectLooksPainted(recording->frames[index], paintedFrame(pictures, watermark, index / 60.0),
                           "frame " + std::to_string(index));
    }
}

} // namespace
} // namespace MorphingVideoWriterTests
