#include "Platform/Media/VideoThumbnail.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

namespace VideoThumbnailTests {
namespace {

// A width that is no multiple of the scaler's pixel blocks once overran the picture's memory.
TEST(VideoThumbnailTest, FirstFrameOfAVideoWhoseWidthIsNoMultipleOfTheScalerBlock)
{
    const auto frame = VideoThumbnail::firstFrame(TestPaths::fixture(QStringLiteral("width-360.mov")));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->size(), QSize(360, 360));
    const QColor centre = frame->pixelColor(180, 180);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
}

} // namespace
} // namespace VideoThumbnailTests
