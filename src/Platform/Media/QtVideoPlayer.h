#pragma once

#include "Platform/Media/VideoPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

// A video player over Qt Multimedia: QMediaPlayer decodes into a QVideoSink, whose frames are kept as
// images for the view to paint. The sink is handed frames on the decoder's thread; only the newest one is
// converted on the main thread, so a busy main thread skips frames instead of falling behind on stale ones.
class QtVideoPlayer final : public VideoPlayer {
    Q_OBJECT

public:
    explicit QtVideoPlayer(const QString& path, QObject* parent = nullptr);
    ~QtVideoPlayer() override;

    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    double rate() const override;
    std::optional<QString> error() const override;
    QImage currentFrame() const override;

private:
    struct NewestFrame;

    // Converts the frame waiting in m_newest, on the main thread.
    void showNewestFrame();
    // The end of the playback, reported once: played through, or failed.
    void finish(bool failed);
    void fail(const QString& why);

    std::shared_ptr<NewestFrame> m_newest;
    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QAudioOutput* m_audio;
    QImage m_frame;
    bool m_atEnd = false;
    std::optional<QString> m_failure;
};

class QtVideoPlayerFactory final : public VideoPlayerFactory {
public:
    QtVideoPlayerFactory();

    std::unique_ptr<VideoPlayer> makePlayer(const QString& path) override
    {
        return std::make_unique<QtVideoPlayer>(path);
    }
};
