#pragma once

#include "Managers/FileExtension.h"
#include "Managers/LoggerManager.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VideoPlayer.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ApplicationLifecycle;
class FrameView;

// Plays one local video once, from its first frame, without controls. A still of the first frame fills
// the view while the video loads; the video pauses while the application is inactive and resumes when
// it is active again. At the end the last frame stays and the owner is called back; a video that cannot
// play is logged and calls the owner back the same way, since it is over too. The frames are painted by
// a child view, so the owner's overlays (confetti, labels) draw on top.
class VideoPlayerView final : public QWidget {
    Q_OBJECT

public:
    explicit VideoPlayerView(QWidget* parent = nullptr);
    VideoPlayerView(std::shared_ptr<VideoPlayerFactory> players, std::shared_ptr<AudioSession> audioSession,
                    ApplicationLifecycle& lifecycle, LoggerManagerLogic& logger, QWidget* parent = nullptr);

    // Plays the compiled-in resource "<name><extension>" (looked up under Resources/ and Resources/Videos/).
    void play(const QString& localAssetName, FileExtension fileExtension);
    // Plays the local file at the address's path. A second call replaces the earlier video.
    void play(const QUrl& url);
    // Drops the player and the still, and stops listening to the application's life cycle.
    void stop();
    // Pauses the video while the application is inactive and resumes it when it is active again; the view
    // starts so, and an owner that leaves the screen stops it and registers again when it comes back.
    void observeLifecycle();
    void stopObservingLifecycle();

    std::function<void()> videoDidEnd;
    bool isVideoEnded() const { return m_isVideoEnded; }
    // The current player, which the owner may pause or seek directly; null when idle.
    VideoPlayer* player() const { return m_player.get(); }
    FrameView* thumbnailImageView() const { return m_thumbnailImageView; }

    // The first frame of the video at the address, or null when it cannot be decoded (logged).
    QImage generateThumbnail(const QUrl& path, const SourceLocation& location = SourceLocation::current()) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void launchPlayerIfNeeded();
    void pausePlayerIfNeeded();
    void playerDidFinishPlaying();
    void playerDidFail();
    void dropPlayback();

    std::shared_ptr<VideoPlayerFactory> m_players;
    std::shared_ptr<AudioSession> m_audioSession;
    ApplicationLifecycle& m_lifecycle;
    LoggerManagerLogic& m_logger;
    std::unique_ptr<VideoPlayer> m_player;
    QPointer<FrameView> m_thumbnailImageView;
    QPointer<FrameView> m_playerSurface;
    bool m_isVideoEnded = false;
    QMetaObject::Connection m_becameActive;
    QMetaObject::Connection m_willResignActive;
};
