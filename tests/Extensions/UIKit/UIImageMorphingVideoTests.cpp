/*
 * Generates a short video from two solid pictures and inspects what reached the fake encoders:
 * path, format, frame count and completion. The fakes are shared by the process, so they are
 * cleared before the run, to count this recording alone, and again at the end.
 */
#include "Extensions/UIKit/UIImageMorphingVideo.h"
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/Home.h"

#include <QDir>

#include <gtest/gtest.h>

namespace UIImageMorphingVideoTests {
namespace {

Image solid(QColor colour)
{
    QImage bitmap(QSize(64, 48), QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap);
}

// The entry point the generation names: the process's encoders, the documents folder under the home.
TEST(UIImageMorphingVideoTest, WritesTheNamedVideoIntoTheDocumentsFolderWithTheProcessEncoders)
{
    FakePlatform& fakes = FakePlatform::shared();
    fakes.clear();

    const auto video = UIImage::generateMorphingVideo(QStringLiteral("parents_video"),
                                                      {solid(Qt::red), solid(Qt::blue)}, std::nullopt, 0.5);

    ASSERT_TRUE(video);
    const QString expectedPath = QDir(Home::documentsFolder()).filePath(QStringLiteral("parents_video.mp4"));
    EXPECT_EQ(video->toLocalFile(), expectedPath);
    // Stops the test here when nothing was recorded, since front() on an empty vector is
    // undefined.
    ASSERT_EQ(fakes.videoEncoders->recordings.size(), 1u);
    const FakeVideoRecording& recording = *fakes.videoEncoders->recordings.front();
    EXPECT_EQ(recording.path, expectedPath);
    EXPECT_EQ(recording.format.frameSize, QSize(512, 512));
    EXPECT_EQ(recording.format.framesPerSecond, 60);
    // 60 frames per second times the 0.5 passed above gives 30 frames.
    EXPECT_EQ(recording.frames.size(), 30u);
    EXPECT_TRUE(recording.finished);
    fakes.clear();
}

} // namespace
} // namespace UIImageMorphingVideoTests
