#include "Platform/Media/QtVideoPlayer.h"
#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace QtVideoPlayerTests {
namespace {

QVideoFrame solidFrame(QColor colour)
{
    const QImage picture = filledPicture(16, 16, colour).convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    for (int row = 0; row < picture.height(); ++row) {
        std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), picture.constScanLine(row),
                    static_cast<size_t>(picture.width()) * 4);
    }
    frame.unmap();
    return frame;
}

// Frames as the decoder hands them to the sink: on its own thread, one after another.
void deliverFromDecoderThread(QVideoSink& sink, const std::vector<QVideoFrame>& frames)
{
    std::thread decoder([&] {
        for (const QVideoFrame& frame : frames) {
            sink.setVideoFrame(frame);
        }
    });
    decoder.join();
}

std::vector<QVideoFrame> shadesOfRed(int count)
{
    std::vector<QVideoFrame> frames;
    for (int index = 1; index <= count; ++index) {
        frames.push_back(solidFrame(QColor(index, 0, 0)));
    }
    return frames;
}

// No file: the player decodes nothing itself, so every frame is one the test delivers.
std::unique_ptr<QtVideoPlayer> playerWithoutVideo()
{
    return std::make_unique<QtVideoPlayer>(QStringLiteral("/nonexistent/video.mp4"));
}

TEST(QtVideoPlayerTest, FramesArrivingFasterThanTheMainThreadTakesThemAreConvertedOnlyAsTheNewest)
{
    auto player = playerWithoutVideo();
    auto* sink = player->findChild<QVideoSink*>();
    ASSERT_NE(sink, nullptr);
    int conversions = 0;
    QObject::connect(player.get(), &VideoPlayer::frameChanged, [&] { ++conversions; });

    deliverFromDecoderThread(*sink, shadesOfRed(40));
    ASSERT_TRUE(runMainQueueUntil([&] { return conversions > 0; }));
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(player->currentFrame().pixelColor(0, 0), QColor(40, 0, 0));

    // Once taken, the next frame is converted again; the empty frame of a stop keeps the last picture.
    deliverFromDecoderThread(*sink, {solidFrame(Qt::blue), QVideoFrame()});
    ASSERT_TRUE(runMainQueueUntil([&] { return conversions > 1; }));
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(conversions, 2);
    EXPECT_EQ(player->currentFrame().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(QtVideoPlayerTest, APlayerDestroyedWithAFrameInFlightConvertsNothing)
{
    auto player = playerWithoutVideo();
    int conversions = 0;
    QObject::connect(player.get(), &VideoPlayer::frameChanged, [&] { ++conversions; });
    deliverFromDecoderThread(*player->findChild<QVideoSink*>(), shadesOfRed(3));

    player.reset();
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(conversions, 0);
}

struct Outcomes {
    int ends = 0;
    int failures = 0;
};

void countOutcomes(VideoPlayer& player, Outcomes& outcomes)
{
    QObject::connect(&player, &VideoPlayer::didPlayToEnd, [&outcomes] { ++outcomes.ends; });
    QObject::connect(&player, &VideoPlayer::didFail, [&outcomes] { ++outcomes.failures; });
}

// On a busy machine the backend reports the end while the position it last published still lags the last
// frame: that is the end all the same, or the screen waiting for it waits for ever.
TEST(QtVideoPlayerTest, TheEndTheBackendReportsEndsThePlaybackOnceWhereverThePositionStands)
{
    QtVideoPlayer player(TestPaths::fixture(QStringLiteral("width-360.mov")));
    auto* backend = player.findChild<QMediaPlayer*>();
    ASSERT_NE(backend, nullptr);
    Outcomes outcomes;
    countOutcomes(player, outcomes);
    ASSERT_TRUE(runMainQueueUntil([&] { return backend->duration() > 0 || player.error(); }));
    ASSERT_FALSE(player.error()) << player.error()->toStdString();
    ASSERT_LT(backend->position() + 250, backend->duration());

    emit backend->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    emit backend->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    EXPECT_EQ(outcomes.ends, 1);
    EXPECT_EQ(outcomes.failures, 0);
    // Ended, it stays at its end.
    player.play();
    EXPECT_EQ(player.rate(), 0);
}

TEST(QtVideoPlayerTest, AFileThatIsNoVideoFailsOnceAndSaysWhy)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("broken.mp4")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();

    QtVideoPlayer player(file.fileName());
    Outcomes outcomes;
    countOutcomes(player, outcomes);
    player.play();
    ASSERT_TRUE(runMainQueueUntil([&] { return outcomes.failures > 0; }));
    runMainQueueFor(std::chrono::milliseconds(100));
    EXPECT_EQ(outcomes.failures, 1);
    EXPECT_EQ(outcomes.ends, 0);
    ASSERT_TRUE(player.error());
    EXPECT_FALSE(player.error()->isEmpty());
    EXPECT_EQ(player.rate(), 0);
}

} // namespace
} // namespace QtVideoPlayerTests
