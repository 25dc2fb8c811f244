#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The social network SDK's application hooks and the TikTok sharing SDK's URL handler. The desktop has
// neither app: the hooks do nothing and no URL is handled.
class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual void applicationDidFinishLaunching() = 0;
    virtual bool openURL(const QUrl& url, const std::optional<QString>& sourceApplication,
                         const std::optional<QString>& annotation) = 0;
    // TikTok's handler; true when the URL was its own.
    virtual bool handleTikTokURL(const std::optional<QUrl>& url) = 0;
};

class DesktopSocialSdk final : public SocialSdk {
public:
    void applicationDidFinishLaunching() override {}
    bool openURL(const QUrl&, const std::optional<QString>&, const std::optional<QString>&) override { return false; }
    bool handleTikTokURL(const std::optional<QUrl>&) override { return false; }
};
