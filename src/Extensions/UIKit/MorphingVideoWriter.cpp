/*
 * Turns a list of pictures into an .mp4 file, one frame at a time. The input checks and the folder
 * lookup come before the encoder is made, so a refused request never opens one. After that each
 * frame takes a buffer from the encoder, has the renderer draw into it and hands it back with its
 * index, and finishing the encoder completes the file. A failure at any step is logged and ends
 * the call with no address.
 */
#include "Extensions/UIKit/MorphingVideoWriter.h"

#include "Extensions/UIKit/MorphingFrameRenderer.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/PlatformSet.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

// `write` uses all four collaborators without testing them, so none may be null or empty.
MorphingVideoWriter::MorphingVideoWriter(std::shared_ptr<VideoEncoderFactory> encoders,
                                         DocumentsDirectory documentsDirectory, std::shared_ptr<LogLibrary> logLibrary,
                                         std::shared_ptr<Console> console)
    : m_encoders(std::move(encoders))
    , m_documentsDirectory(std::move(documentsDirectory))
    , m_logLibrary(std::move(logLibrary))
    , m_console(std::move(console))
{
}

// The folder is passed as a function rather than a path, so it is looked up at each `write` and
// not when the writer is built.
MorphingVideoWriter MorphingVideoWriter::makeDefault()
{
    const PlatformSet& platform = PlatformSet::current();
    return MorphingVideoWriter(platform.videoEncoders, &MorphingVideoWriter::defaultDocumentsDirectory,
                               platform.logLibrary, platform.console);
}

std::optional<QString> MorphingVideoWriter::defaultDocumentsDirectory()
{
    const QString folder = Home::documentsFolder();
    const QFileInfo info(folder);
    // A missing path and a plain file in the folder's place both fail `isDir`.
    if (!info.isDir() || !info.isWritable()) {
        return std::nullopt;
    }
    return folder;
}

std::optional<int> MorphingVideoWriter::frameCount(double durationSeconds)
{
    // Part of a frame at the end is dropped: 2.51 seconds times 60 is 150.6, which gives 150
    // frames. NaN and infinity pass through `trunc` and are caught by the `isfinite` test, and a
    // count that is too large is turned away before the cast to int, where it would be undefined
    // behaviour.
    const double frames = std::trunc(durationSeconds * framesPerSecond);
    if (!std::isfinite(frames) || frames > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    // A negative duration has no frame to show, like a zero one.
    return std::max(0, static_cast<int>(frames));
}

std::optional<QUrl> MorphingVideoWriter::write(const QString& fileName, const std::vector<Image>& images,
                                               const std::optional<Image>& watermark, double durationSeconds,
                                               const std::atomic_bool& cancelled) const
{
    if (images.empty()) {
        logError(QStringLiteral("Cannot write a morphing video without pictures"));
        return std::nullopt;
    }
    // `QDir::filePath` keeps folder parts and leaves an absolute path as it is, so without this
    // check a name could lead out of the documents folder.
    if (!FileSystem::isPlainFileName(fileName)) {
        logError(QStringLiteral("Refused the video file name \"%1\": it is not one plain file name").arg(fileName));
        return std::nullopt;
    }
    // Zero frames is a valid count here and not a refusal: the frame loop is then skipped and the
    // encoder is finished straight away.
    const std::optional<int> totalFrames = frameCount(durationSeconds);
    if (!totalFrames) {
        logError(QStringLiteral("Refused the video duration %1 seconds").arg(durationSeconds));
        return std::nullopt;
    }
    const std::optional<QString> documents = m_documentsDirectory();
    if (!documents) {
        logError(QStringLiteral("Cannot reach file manager directory"));
        return std::nullopt;
    }

    const QString path = QDir(*documents).filePath(fileName + QStringLiteral(".mp4"));
    const VideoFormat format{.frameSize = QSize(frameSidePixels, frameSidePixels), .framesPerSecond = framesPerSecond};
    auto encoder = m_encoders->makeEncoder(path, format);
    if (!encoder) {
        m_console->print(QStringLiteral("Failed to create asset writer"));
        logError(QStringLiteral("Cannot write the video at %1: %2").arg(path, encoder.error()));
        return std::nullopt;
    }

    // Leaving early drops the encoder, which removes the partial file.
    const MorphingFrameRenderer renderer(images, watermark, format.frameSize);
    // The flag is read once per frame, so a cancel that arrives while the last frame is being
    // drawn goes unnoticed and the video is still finished.
    for (int frameIndex = 0; frameIndex < *totalFrames; ++frameIndex) {
        if (cancelled.load()) {
            m_logLibrary->write(
                LogLevel::info,
                QStringLiteral("Stopped writing the video at %1 before frame %2: it is no longer wanted")
                    .arg(path)
                    .arg(frameIndex),
                SourceLocation::current());
            return std::nullopt;
        }
        std::optional<Yuv420Frame> frame;
        // The attempts follow each other without a pause, and the loop ends at the first buffer
        // obtained.
        for (int attempt = 0; attempt < maxAttemptsPerFrame && !frame; ++attempt) {
            frame = (*encoder)->makeFrameBuffer();
        }
        if (!frame) {
            logError(QStringLiteral("Cannot make frame %1 of the video at %2 after %3 attempts")
                         .arg(frameIndex)
                         .arg(path)
                         .arg(maxAttemptsPerFrame));
            return std::nullopt;
        }
        // The cast keeps this from being an integer division, which would give 0 for every frame.
        // Progress starts at 0 and stays below 1, as the renderer expects: with 120 frames, frame
        // 90 is at 0.75, which for three pictures is halfway through the second fade.
        renderer.render(static_cast<double>(frameIndex) / *totalFrames, *frame);
        if (!(*encoder)->appendFrame(*frame, frameIndex)) {
            logError(QStringLiteral("Cannot append frame %1 of the video at %2: %3")
                         .arg(frameIndex)
                         .arg(path, (*encoder)->lastError()));
            return std::nullopt;
        }
    }
    // Finishing can fail even though every frame was accepted, so the address is given only when
    // it reports success.
    const bool finished = (*encoder)->finish();
    m_console->print(QStringLiteral("Finished writing video"));
    if (!finished) {
        logError(QStringLiteral("Cannot complete the video at %1: %2").arg(path, (*encoder)->lastError()));
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

// Callers leave `location` to its default, which is evaluated at their call; it has to be passed
// on explicitly, or the entry would get this function's own position.
void MorphingVideoWriter::logError(const QString& message, const SourceLocation& location) const
{
    m_logLibrary->write(LogLevel::error, message, location);
}
