#pragma once

#include "Platform/Device/Console.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Video/VideoEncoder.h"

#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Writes a square video in which pictures cross-fade into one another, into the documents folder. Each
// call owns its encoder and frame counter; nothing is shared between calls.
class MorphingVideoWriter {
public:
    static constexpr int framesPerSecond = 60;
    static constexpr int frameSidePixels = 512;
    // A frame whose buffer cannot be made is tried again this many times in all, then the video fails.
    static constexpr int maxAttemptsPerFrame = 3;

    // The folder videos are written to, or none when it cannot be reached.
    using DocumentsDirectory = std::function<std::optional<QString>()>;

    MorphingVideoWriter(std::shared_ptr<VideoEncoderFactory> encoders, DocumentsDirectory documentsDirectory,
                        std::shared_ptr<LogLibrary> logLibrary, std::shared_ptr<Console> console);
    // Built from the process's platform set, writing into the documents folder under the home.
    static MorphingVideoWriter makeDefault();

    // The documents folder under the home, created when missing.
    static std::optional<QString> defaultDocumentsDirectory();

    // The frame count of a video of `durationSeconds`: the seconds times the frame rate, truncated; none
    // when that is no number or does not fit a 32-bit frame index.
    static std::optional<int> frameCount(double durationSeconds);

    // For a video nobody can stop.
    static inline const std::atomic_bool neverCancelled{false};

    // Blocks until "<documents>/<fileName>.mp4" is complete and answers its address; none when the video
    // could not be written completely (nothing is left at the address then). `cancelled` is looked at
    // before each frame: once it is set, writing stops there and the video is not written either.
    std::optional<QUrl> write(const QString& fileName, const std::vector<Image>& images,
                              const std::optional<Image>& watermark, double durationSeconds,
                              const std::atomic_bool& cancelled = neverCancelled) const;

private:
    void logError(const QString& message, const SourceLocation& location = SourceLocation::current()) const;

    std::shared_ptr<VideoEncoderFactory> m_encoders;
    DocumentsDirectory m_documentsDirectory;
    std::shared_ptr<LogLibrary> m_logLibrary;
    std::shared_ptr<Console> m_console;
};
