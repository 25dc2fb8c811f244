#pragma once

#include "Platform/Video/VideoEncoder.h"

// How libx264 trades time for picture quality.
struct H264Settings {
    // The measured balance for 3-second clips of photos: about half a second on one core and 200-300 KB
    // at a good picture. The cheapest subpixel refinement halves veryfast's time on cross-fades for 3 % more
    // bytes.
    QString preset = QStringLiteral("veryfast");
    int constantRateFactor = 26;
    QString x264Parameters = QStringLiteral("subme=1");
    // libx264's own threads. The encode is deterministic for a given count.
    int threadCount = defaultThreadCount();
    // How libx264 shares a video among its threads: whole frames each (a pipeline as deep as the threads,
    // filled and drained at each end of the clip), or slices of every frame.
    enum class Threading { frames, slices };
    Threading threading = Threading::frames;

    // One a core, up to four: past that a 512-pixel clip gains little.
    static int defaultThreadCount();
};

// H.264 (libx264, yuv420p as drawn by the caller) in an MP4 file whose index sits before the media data, so a player
// starts at once. The file is written under a temporary name beside its path and linked into place when complete.
class FfmpegVideoEncoderFactory final : public VideoEncoderFactory {
public:
    explicit FfmpegVideoEncoderFactory(H264Settings settings = {});
    std::expected<std::unique_ptr<VideoEncoder>, QString> makeEncoder(const QString& path,
                                                                      const VideoFormat& format) override;

    // Every video opens an encoder of its own, whose buffers glibc would otherwise map afresh for each video
    // and give back at its end; touching new pages again costs a quarter of the encode or more on a virtual
    // machine. From the first call on, large blocks come from the heap and freed memory stays with the
    // process for the next video. Process-wide and done once; the factory calls it.
    static void reuseMemoryAcrossVideos();

private:
    H264Settings m_settings;
};
