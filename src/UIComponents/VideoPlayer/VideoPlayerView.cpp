/*
 * Plays a video through a player made by a factory, showing its frames on a child view that lies
 * over a still. play() clears the old playback, puts up the still, then the surface, and starts
 * the player once its signals are connected. Lifecycle signals pause and restart whichever player
 * is current. End and failure meet in playerDidFinishPlaying(), which sets the flag and calls the
 * owner, while stop() drops both the playback and the lifecycle connections.
 */
#include "UIComponents/VideoPlayer/VideoPlayerView.h"

#include "Platform/Foundation/Resources.h"
#include "Platform/Media/VideoThumbnail.h"
#include "Platform/PlatformSet.h"
#include "UIComponents/Framework/ApplicationLifecycle.h"
#include "UIComponents/VideoPlayer/FrameView.h"

VideoPlayerView::VideoPlayerView(QWidget* parent)
    : VideoPlayerView(PlatformSet::current().videoPlayers, PlatformSet::current().audioSession,
                      ApplicationLifecycle::shared(), LoggerManager::shared(), parent)
{
}

// The lifecycle and the logger are held by reference, so both must outlive the view.
VideoPlayerView::VideoPlayerView(std::shared_ptr<VideoPlayerFactory> players,
                                 std::shared_ptr<AudioSession> audioSession, ApplicationLifecycle& lifecycle,
                                 LoggerManagerLogic& logger, QWidget* parent)
    : QWidget(parent)
    , m_players(std::move(players))
    , m_audioSession(std::move(audioSession))
    , m_lifecycle(lifecycle)
    , m_logger(logger)
{
    observeLifecycle();
}

void VideoPlayerView::play(const QString& localAssetName, FileExtension fileExtension)
{
    const QString fileName = localAssetName + rawValue(fileExtension);
    for (const QString& folder : {QString(), QStringLiteral("Videos/")}) {
        // The first folder with the file wins; without a match, an earlier video is left as it
        // was.
        if (const QString path = Resources::localFile(folder + fileName); !path.isEmpty()) {
            play(QUrl::fromLocalFile(path));
            return;
        }
    }
    const SourceLocation location = SourceLocation::current();
    m_logger.log(fileName + QStringLiteral(" not found"), location.file, location.function, location.line);
}

void VideoPlayerView::play(const QUrl& url)
{
    dropPlayback();

    auto* thumbnail = new FrameView(this);
    // A failed still gives a null image, which FrameView leaves unpainted, and playback goes on.
    thumbnail->setImage(generateThumbnail(url));
    thumbnail->setGeometry(rect());
    // Children added to a view that is already visible stay hidden until shown.
    thumbnail->show();
    m_thumbnailImageView = thumbnail;

    if (m_audioSession->category() != AudioSessionCategory::ambient) {
        // Without the ambient category the video would silence other sound; a refusal changes nothing.
        (void)m_audioSession->setCategory(AudioSessionCategory::ambient);
    }

    m_player = m_players->makePlayer(url.path());
    // Above the still, so the first decoded frame covers it.
    auto* surface = new FrameView(this);
    surface->setGeometry(rect());
    surface->show();
    m_playerSurface = surface;
    VideoPlayer* player = m_player.get();
    // With the surface as context, the connection ends when either object is destroyed, so the
    // lambda does not run with a dangling pointer.
    connect(player, &VideoPlayer::frameChanged, surface,
            [surface, player] { surface->setImage(player->currentFrame()); });
    connect(player, &VideoPlayer::didPlayToEnd, this, &VideoPlayerView::playerDidFinishPlaying);
    connect(player, &VideoPlayer::didFail, this, &VideoPlayerView::playerDidFail);
    // Started last, so that no early frame, end or failure is missed.
    player->play();
}

void VideoPlayerView::stop()
{
    dropPlayback();
    stopObservingLifecycle();
}

void VideoPlayerView::stopObservingLifecycle()
{
    // disconnect() also clears the handle, which lets observeLifecycle() connect again; an empty
    // handle is ignored.
    disconnect(m_becameActive);
    disconnect(m_willResignActive);
}

void VideoPlayerView::dropPlayback()
{
    if (m_player) {
        m_player->pause();
        m_player.reset();
    }
    // The QPointers turn null by themselves here, so a repeated call deletes nothing.
    delete m_playerSurface.data();
    delete m_thumbnailImageView.data();
}

QImage VideoPlayerView::generateThumbnail(const QUrl& path, const SourceLocation& location) const
{
    auto frame = VideoThumbnail::firstFrame(path.path());
    if (!frame) {
        m_logger.log(QStringLiteral("Error generating thumbnail: ") + frame.error(), location.file, location.function,
                     location.line);
        return {};
    }
    return *frame;
}

void VideoPlayerView::observeLifecycle()
{
    // Connected at most once each, however often the player is relaunched.
    if (!m_becameActive) {
        m_becameActive =
            connect(&m_lifecycle, &ApplicationLifecycle::didBecomeActive, this, &VideoPlayerView::launchPlayerIfNeeded);
    }
    if (!m_willResignActive) {
        m_willResignActive =
            connect(&m_lifecycle, &ApplicationLifecycle::willResignActive, this, &VideoPlayerView::pausePlayerIfNeeded);
    }
}

void VideoPlayerView::launchPlayerIfNeeded()
{
    if (m_player && m_player->rate() != 0 && !m_player->error()) {
        return;
    }
    observeLifecycle();
    if (m_player) {
        m_player->play();
    }
}

void VideoPlayerView::pausePlayerIfNeeded()
{
    if (m_player && m_player->rate() != 0 && !m_player->error()) {
        m_player->pause();
    }
}

void VideoPlayerView::playerDidFinishPlaying()
{
    // Set before the callback, so the owner already reads isVideoEnded() as true in it.
    m_isVideoEnded = true;
    if (videoDidEnd) {
        videoDidEnd();
    }
}

void VideoPlayerView::playerDidFail()
{
    const SourceLocation location = SourceLocation::current();
    // The signal comes from the current player, so m_player is set here. Without an error text the
    // message simply ends after the colon.
    m_logger.log(QStringLiteral("Error playing video: ") + m_player->error().value_or(QString()), location.file,
                 location.function, location.line);
    // The owner waits for the video to be over, and a video that cannot play is over.
    playerDidFinishPlaying();
}

void VideoPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages these two, so they follow the view's size by hand. Both are null before
    // play() and after stop().
    for (FrameView* child : {m_thumbnailImageView.data(), m_playerSurface.data()}) {
        if (child != nullptr) {
            child->setGeometry(rect());
        }
    }
}
