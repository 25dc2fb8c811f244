#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Plays one local video file into frames that the caller paints, so that views can draw over the picture.
// Lives on the main thread; its signals arrive there.
class VideoPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts or resumes playback at normal speed. A player that reached the end stays there: it shows the
    // last frame and plays nothing new until it is sought back.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    // 1 while playing, 0 while paused, ended or failed.
    virtual double rate() const = 0;
    // Why the file cannot be played; none while all is well.
    virtual std::optional<QString> error() const = 0;
    // The frame to show now; null before the first frame arrived.
    virtual QImage currentFrame() const = 0;

signals:
    void frameChanged();
    // Once per playback: the video played to its end, or it stopped for good on an error (error() says why).
    // Either way nothing more plays until the player is sought back.
    void didPlayToEnd();
    void didFail();
};

class VideoPlayerFactory {
public:
    virtual ~VideoPlayerFactory() = default;
    virtual std::unique_ptr<VideoPlayer> makePlayer(const QString& path) = 0;
};
