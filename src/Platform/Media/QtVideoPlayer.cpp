#include "Platform/Media/QtVideoPlayer.h"

#include "Platform/Media/FfmpegLibraryLog.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

QtVideoPlayer::QtVideoPlayer(const QString& path, QObject* parent)
    : VideoPlayer(parent)
    , m_player(new QMediaPlayer(this))
    , m_sink(new QVideoSink(this))
    , m_audio(new QAudioOutput(this))
{
    m_player->setVideoSink(m_sink);
    m_player->setAudioOutput(m_audio);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        // The sink is handed an empty frame when playback stops: the last picture stays on screen.
        if (!frame.isValid()) {
            return;
        }
        m_frame = frame.toImage();
        emit frameChanged();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // The backend may report the end of a stream that stopped short of the video's length; only
        // playback that came to the last frame is the video's end.
        constexpr qint64 lastFrameToleranceMs = 250;
        const bool reachedLastFrame = m_player->position() + lastFrameToleranceMs >= m_player->duration();
        if (status == QMediaPlayer::EndOfMedia && reachedLastFrame && !m_atEnd) {
            m_atEnd = true;
            emit didPlayToEnd();
        }
    });
    m_player->setSource(QUrl::fromLocalFile(path));
}

QtVideoPlayer::~QtVideoPlayer()
{
    m_player->stop();
}

void QtVideoPlayer::play()
{
    // Qt would start an ended video over; the player stays at its end until it is sought back.
    if (!m_atEnd) {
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
    return m_player->playbackState() == QMediaPlayer::PlayingState ? m_player->playbackRate() : 0.0;
}

std::optional<QString> QtVideoPlayer::error() const
{
    if (m_player->error() == QMediaPlayer::NoError) {
        return std::nullopt;
    }
    return m_player->errorString();
}

QImage QtVideoPlayer::currentFrame() const
{
    return m_frame;
}

QtVideoPlayerFactory::QtVideoPlayerFactory()
{
    FfmpegLibraryLog::keepToFatal();
}
