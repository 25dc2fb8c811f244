#pragma once

#include "Platform/Foundation/Error.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// TikTok's answer to a share request: error code 0 means no error.
struct TikTokShareResponse {
    int errorCode = 0;
    QString errorDescription;
};

// The social network SDK's application hooks, and the Snapchat and TikTok sharing SDKs. Answers are posted
// to the main queue.
class SocialSdk {
public:
    using SnapCompletion = std::function<void(std::optional<AnyError>)>;
    using TikTokAnswer = std::function<void(TikTokShareResponse)>;

    virtual ~SocialSdk() = default;
    virtual void applicationDidFinishLaunching() = 0;
    virtual bool openURL(const QUrl& url, const std::optional<QString>& sourceApplication,
                         const std::optional<QString>& annotation) = 0;
    // TikTok's handler; true when the URL was its own.
    virtual bool handleTikTokURL(const std::optional<QUrl>& url) = 0;

    virtual void initializeSnapKit() = 0;
    // Sends a sticker-only content to Snapchat; the completion carries the SDK's error, if any.
    virtual void sendSnapSticker(const QImage& sticker, SnapCompletion completion) = 0;
    // Sends a share request naming photo-library assets; `mediaType` 0 is an image.
    virtual void sendTikTokShare(const QStringList& localIdentifiers, int mediaType, const QString& redirectURI,
                                 TikTokAnswer answer) = 0;
};

// The desktop has none of these apps: no hook does anything, no URL is handled, and both shares answer
// that the app is not installed.
class DesktopSocialSdk final : public SocialSdk {
public:
    void applicationDidFinishLaunching() override {}
    bool openURL(const QUrl&, const std::optional<QString>&, const std::optional<QString>&) override { return false; }
    bool handleTikTokURL(const std::optional<QUrl>&) override { return false; }
    void initializeSnapKit() override {}
    void sendSnapSticker(const QImage& sticker, SnapCompletion completion) override;
    void sendTikTokShare(const QStringList& localIdentifiers, int mediaType, const QString& redirectURI,
                         TikTokAnswer answer) override;
};
