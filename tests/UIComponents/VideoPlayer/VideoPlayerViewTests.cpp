/*
 * Checks how the video view combines a still of the first frame, an audio session, a player and
 * the application's active state. The fixture tests run on a fake player, whose end and failure
 * are triggered by hand, so their results can be checked at once. The playback tests use the Qt
 * player and must run the main queue until frames, the end or an error arrive. In both groups,
 * videoDidEnd is set before play(), so that no end is missed.
 */
#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeLogLibrary.h"
#include "Fakes/FakeLoggerManager.h"
#include "Fakes/FakeVideoPlayer.h"
#include "Platform/Media/QtVideoPlayer.h"
#include "Platform/Video/FfmpegVideoEncoder.h"
#include "TestSupport.h"
#include "UIComponents/Framework/ApplicationLifecycle.h"
#include "UIComponents/VideoPlayer/FrameView.h"
#include "UIComponents/VideoPlayer/VideoPlayerView.h"

#include <QMediaFormat>
#include <QMediaPlayer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace VideoPlayerViewTests {
namespace {

Image solid(QColor colour)
{
    QImage bitmap(64, 64, QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap);
}

// Shares one set of fakes between the view and the test, so a test can steer the player, audio
// session and lifecycle and then read what the view did with them.
class VideoPlayerViewTest : public testing::Test {
protected:
    VideoPlayerViewTest()
    {
        view.resize(320, 240);
        view.show();
    }

    // A real short MP4, written by the morphing-video writer.
    QString writeVideo(const QString& name, double durationSeconds)
    {
        MorphingVideoWriter writer(
            std::make_shared<FfmpegVideoEncoderFactory>(), [this] { return std::optional(folder.path()); },
            std::make_shared<FakeLogLibrary>(), std::make_shared<FakeConsole>());
        // A failed write gives an empty string, which the caller has to check before playing.
        const auto url = writer.write(name, {solid(Qt::red), solid(Qt::blue)}, std::nullopt, durationSeconds);
        return url ? url->toLocalFile() : QString();
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeVideoPlayerFactory> players = std::make_shared<FakeVideoPlayerFactory>();
    std::shared_ptr<FakeAudioSession> audio = std::make_shared<FakeAudioSession>();
    // The view is handed the lifecycle and logger objects themselves, so they are declared before
    // it: members are built in this order and destroyed in reverse, and the view goes first.
    ApplicationLifecycle lifecycle;
    FakeLoggerManager logger;
    VideoPlayerView view{players, audio, lifecycle, logger};
};

TEST_F(VideoPlayerViewTest, PlaysWithTheFirstFrameAsStillAndAmbientSound)
{
    const QString path = writeVideo("still", 0.5);
    ASSERT_FALSE(path.isEmpty());

    view.play(QUrl::fromLocalFile(path));

    ASSERT_NE(view.thumbnailImageView(), nullptr);
    const QImage still = view.thumbnailImageView()->image();
    ASSERT_EQ(still.size(), QSize(512, 512));
    // The first image written is red, so the still's centre must be too. A threshold is used
    // because video encoding does not keep colours exact.
    EXPECT_GT(qRed(still.pixel(256, 256)), 200);
    EXPECT_EQ(view.thumbnailImageView()->geometry(), view.rect());
    EXPECT_EQ(audio->current, AudioSessionCategory::ambient);
    ASSERT_NE(players->last(), nullptr);
    EXPECT_EQ(players->last()->path, path);
    EXPECT_EQ(players->last()->playCalls, 1);
    EXPECT_TRUE(logger.messages.isEmpty());

    // Resizing resizes the still and the video surface with the view.
    view.resize(200, 100);
    EXPECT_EQ(view.thumbnailImageView()->geometry(), QRect(0, 0, 200, 100));
}

TEST_F(VideoPlayerViewTest, UndecodableFileIsLoggedAndStillTriedToPlay)
{
    const QString path = folder.filePath("broken.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    audio->refuseWith = "busy";

    view.play(QUrl::fromLocalFile(path));

    // One message in total: the thumbnail error is logged, while the audio session's refusal adds
    // nothing here and does not keep the player from starting.
    ASSERT_EQ(logger.messages.size(), 1);
    EXPECT_TRUE(logger.messages[0].startsWith("Error generating thumbnail: ")) << logger.messages[0].toStdString();
    // Being longer than the prefix shows that a reason follows it.
    EXPECT_GT(logger.messages[0].size(), QString("Error generating thumbnail: ").size());
    ASSERT_NE(view.thumbnailImageView(), nullptr);
    // The still's view is created even without a picture to show.
    EXPECT_TRUE(view.thumbnailImageView()->image().isNull());
    ASSERT_NE(players->last(), nullptr);
    EXPECT_EQ(players->last()->playCalls, 1);
}

TEST_F(VideoPlayerViewTest, MissingResourceIsLoggedAndNothingPlays)
{
    view.play("baby_video_example_missing", FileExtension::mov);

    // The message joins the name and the extension with a dot. No player is made at all, unlike
    // for a file that exists but cannot be decoded.
    EXPECT_EQ(logger.messages, QStringList{"baby_video_example_missing.mov not found"});
    EXPECT_EQ(players->last(), nullptr);
    EXPECT_EQ(view.thumbnailImageView(), nullptr);
}

TEST_F(VideoPlayerViewTest, PausesWhileInactiveAndEndsOnceWithoutRestarting)
{
    // A view that never played stays idle.
    emit lifecycle.willResignActive();
    emit lifecycle.didBecomeActive();
    EXPECT_EQ(players->last(), nullptr);

    int ends = 0;
    view.videoDidEnd = [&] { ++ends; };
    // No such file is created in the folder; the fake player still accepts the path, which is
    // enough for counting calls.
    view.play(QUrl::fromLocalFile(folder.filePath("any.mp4")));
    FakeVideoPlayer* player = players->last();

    emit lifecycle.willResignActive();
    EXPECT_EQ(player->pauseCalls, 1);
    EXPECT_EQ(player->rate(), 0);
    emit lifecycle.didBecomeActive();
    // The first call came from play(), the second from becoming active again after the pause.
    EXPECT_EQ(player->playCalls, 2);
    // Playing without error is left alone.
    emit lifecycle.didBecomeActive();
    EXPECT_EQ(player->playCalls, 2);

    player->reachEnd();
    EXPECT_TRUE(view.isVideoEnded());
    EXPECT_EQ(ends, 1);
    // No seek was asked for, so the video is not rewound to loop.
    EXPECT_EQ(player->seekedTo, std::nullopt);

    // Stopping destroys the player, so the raw pointer taken above must not be used after this
    // line.
    view.stop();
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_EQ(view.thumbnailImageView(), nullptr);
    EXPECT_TRUE(players->made.front().isNull()) << "the stopped player is dropped";
    // The view no longer listens to the application's state: becoming active again restarts nothing.
    emit lifecycle.didBecomeActive();
    // disconnect() returns false when it finds no connection to remove, so false proves that
    // stop() had already removed them.
    EXPECT_FALSE(QObject::disconnect(&lifecycle, nullptr, &view, nullptr))
        << "the view still observed the application's state after stop()";
}

// The owner waits for the video to be over (the reveal hands off only then): one that cannot play is over.
TEST_F(VideoPlayerViewTest, AVideoThatCannotPlayIsLoggedAndOverForTheOwner)
{
    int ends = 0;
    view.videoDidEnd = [&] { ++ends; };
    view.play(QUrl::fromLocalFile(folder.filePath("any.mp4")));
    // Drops whatever play() logged for the absent file, so that the comparison below sees the
    // playback error alone.
    logger.messages.clear();

    players->last()->fail("the decoder stopped");
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(view.isVideoEnded());
    EXPECT_EQ(logger.messages, QStringList{"Error playing video: the decoder stopped"});
}

TEST(VideoPlayerViewPlayback, RealVideoReachesFramesAndItsEnd)
{
    // Decoding depends on the machine, so the test is skipped where no format is supported.
    if (QMediaFormat().supportedFileFormats(QMediaFormat::Decode).isEmpty()) {
        GTEST_SKIP() << "no media backend can decode here";
    }
    QTemporaryDir folder;
    MorphingVideoWriter writer(
        std::make_shared<FfmpegVideoEncoderFactory>(), [&] { return std::optional(folder.path()); },
        std::make_shared<FakeLogLibrary>(), std::make_shared<FakeConsole>());
    const auto url = writer.write("playback", {solid(Qt::green), solid(Qt::blue)}, std::nullopt, 0.5);
    ASSERT_TRUE(url);

    ApplicationLifecycle lifecycle;
    FakeLoggerManager logger;
    VideoPlayerView view(std::make_shared<QtVideoPlayerFactory>(), std::make_shared<DesktopAudioSession>(), lifecycle,
                         logger);
    view.resize(256, 256);
    bool ended = false;
    view.videoDidEnd = [&] { ended = true; };

    view.play(*url);

    ASSERT_NE(view.player(), nullptr);
    // An error already present right after play() means the backend cannot start here, which also
    // skips the test.
    if (view.player()->error()) {
        GTEST_SKIP() << "the media backend cannot play here: " << view.player()->error()->toStdString();
    }
    // Frames arrive through the event loop, so the queue has to run until one is there.
    ASSERT_TRUE(runMainQueueUntil([&] { return !view.player()->currentFrame().isNull(); }))
        << view.player()->error().value_or("no error").toStdString();
    EXPECT_EQ(view.player()->currentFrame().size(), QSize(512, 512));
    ASSERT_TRUE(runMainQueueUntil([&] { return ended; }));
    EXPECT_TRUE(view.isVideoEnded());
    // The last frame stays, and the ended video does not start over by itself.
    EXPECT_FALSE(view.player()->currentFrame().isNull());
    EXPECT_EQ(view.player()->rate(), 0);
    // Even an explicit play() leaves the rate at 0 once the end is reached.
    view.player()->play();
    EXPECT_EQ(view.player()->rate(), 0);
}

// With the real player: a file that cannot be opened is over too, so the screen waiting for its end goes on.
TEST(VideoPlayerViewPlayback, AFileTheRealPlayerCannotOpenIsOverAndLogged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("broken.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    ApplicationLifecycle lifecycle;
    FakeLoggerManager logger;
    VideoPlayerView view(std::make_shared<QtVideoPlayerFactory>(), std::make_shared<DesktopAudioSession>(), lifecycle,
                         logger);
    int ends = 0;
    view.videoDidEnd = [&] { ++ends; };

    view.play(QUrl::fromLocalFile(path));

    ASSERT_TRUE(runMainQueueUntil([&] { return ends > 0; }));
    // Keeps the queue running a little longer, so a second report of the end would have time to
    // arrive and raise the count above 1.
    runMainQueueFor(std::chrono::milliseconds(100));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(view.isVideoEnded());
    EXPECT_EQ(view.player()->rate(), 0);
    // Looks for the message among the others, because an undecodable file also logs a thumbnail
    // error.
    EXPECT_TRUE(logger.messages.contains(QStringLiteral("Error playing video: ") + *view.player()->error()))
        << logger.messages.join(" | ").toStdString();
}

} // namespace
} // namespace VideoPlayerViewTests
