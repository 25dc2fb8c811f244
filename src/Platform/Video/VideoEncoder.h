#pragma once

#include "Platform/Video/Yuv420Frame.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

// What every frame of a written video shares: its size and how many frames make one second.
struct VideoFormat {
    QSize frameSize{512, 512};
    int framesPerSecond = 60;
};

// Writes one video file from frames drawn by the caller. A file appears at its path only when `finish`
// succeeds; an encoder destroyed before that removes whatever it had written, so a half-written video is
// never left behind.
class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;

    // Memory to draw the next frame into, in the format's frame size, lent until the frame is appended; none
    // when no buffer can be made right now. Its content is whatever an earlier frame left there.
    virtual std::optional<Yuv420Frame> makeFrameBuffer() = 0;
    // Encodes a frame of the format's size presented at frameIndex / framesPerSecond seconds.
    virtual bool appendFrame(const Yuv420Frame& frame, std::int64_t frameIndex) = 0;
    // Flushes the encoder and puts the complete file in place; false when the file could not be completed.
    virtual bool finish() = 0;
    // Why the last operation failed, for the log.
    virtual QString lastError() const = 0;
};

class VideoEncoderFactory {
public:
    virtual ~VideoEncoderFactory() = default;
    // Refused, with the reason, when the file cannot be written, including when a file is already at that
    // path (it is kept).
    virtual std::expected<std::unique_ptr<VideoEncoder>, QString> makeEncoder(const QString& path,
                                                                              const VideoFormat& format) = 0;
};
