#include "Platform/Media/QtVideoPlayer.h"

#include "Platform/Media/FfmpegLibraryLog.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <mutex>
#include <utility>

// The newest decoded frame, waiting for the main thread. Shared with the sink's connection, which runs on
// the decoder's thread and may still run while the player goes.
struct QtVideoPlayer::NewestFrame {
    std::mutex mutex;
    QVideoFrame frame;
    // Whether a conversion is posted and has not yet taken the frame.
    bool conversionQueued = false;
    // Null once the player is being destroyed: frames after that reach nothing.
    QtVideoPlayer* player = nullptr;

    // On the decoder's thread: keeps the frame, replacing one that waits, and posts one conversion.
    void offer(const QVideoFrame& decoded)
    {
        // The sink is handed an empty frame when playback stops: the last picture stays on screen.
        if (!decoded.isValid()) {
            return;
        }
        const std::lock_guard lock(mutex);
        if (player == nullptr) {
            return;
        }
        frame = decoded;
        if (std::exchange(conversionQueued, true)) {
            return;
        }
        // Posted to the player: a conversion still queued when it is destroyed is dropped with it.
        QMetaObject::invokeMethod(player, &QtVideoPlayer::showNewestFrame, Qt::QueuedConnection);
    }
};

QtVideoPlayer::QtVideoPlayer(const QString& path, QObject* parent)
    : VideoPlayer(parent)
    , m_newest(std::make_shared<NewestFrame>())
    , m_player(new QMediaPlayer(this))
    , m_sink(new QVideoSink(this))
    , m_audio(new QAudioOutput(this))
{
    m_player->setVideoSink(m_sink);
    m_player->setAudioOutput(m_audio);
    m_newest->player = this;
    connect(
        m_sink, &QVideoSink::videoFrameChanged, m_sink,
        [newest = m_newest](const QVideoFrame& frame) { newest->offer(frame); }, Qt::DirectConnection);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // The end the backend reports is the end, wherever its position stands: on a busy machine the
        // position it last published may lag the last frame, and nothing more plays either way.
        if (status == QMediaPlayer::EndOfMedia) {
            finish(false);
        } else if (status == QMediaPlayer::InvalidMedia) {
            fail(m_player->errorString());
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& why) { fail(why); });
    m_player->setSource(QUrl::fromLocalFile(path));
}

QtVideoPlayer::~QtVideoPlayer()
{
    {
        const std::lock_guard lock(m_newest->mutex);
        m_newest->player = nullptr;
        m_newest->frame = {};
    }
    disconnect(m_sink, &QVideoSink::videoFrameChanged, nullptr, nullptr);
    m_player->stop();
}

void QtVideoPlayer::showNewestFrame()
{
    QVideoFrame frame;
    {
        const std::lock_guard lock(m_newest->mutex);
        frame = std::exchange(m_newest->frame, {});
        m_newest->conversionQueued = false;
    }
    m_frame = frame.toImage();
    emit frameChanged();
}

void QtVideoPlayer::finish(bool failed)
{
    if (std::exchange(m_atEnd, true)) {
        return;
    }
    if (failed) {
        emit didFail();
    } else {
        emit didPlayToEnd();
    }
}

void QtVideoPlayer::fail(const QString& why)
{
    if (m_failure) {
        return;
    }
    // Kept here: Qt's own error is cleared by the next play(), and its playback state stays "playing".
    m_failure = why.isEmpty() ? QStringLiteral("the video cannot be played") : why;
    // Told on a later turn: a file that cannot be opened is reported while the source is set, before
    // anyone listens.
    QMetaObject::invokeMethod(
        this, [this] { finish(true); }, Qt::QueuedConnection);
}

void QtVideoPlayer::play()
{
    // Qt would start an ended video over; the player stays at its end until it is sought back. A failed
    // one plays nothing.
    if (!m_atEnd && !m_failure) {
        m_player->play();
    }
}

void QtVideoPlayer::pause()
{
    m_player->pause();
}

void QtVideoPlayer::seek(qint64 positionMs)
{
    m_atEnd = false;
    m_player->setPosition(positionMs);
}

double QtVideoPlayer::rate() const
{
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState && !m_atEnd && !m_failure;
    return playing ? m_player->playbackRate() : 0.0;
}

std::optional<QString> QtVideoPlayer::error() const
{
    return m_failure;
}

QImage QtVideoPlayer::currentFrame() const
{
    return m_frame;
}

QtVideoPlayerFactory::QtVideoPlayerFactory()
{
    FfmpegLibraryLog::keepToFatal();
}
