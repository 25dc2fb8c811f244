#pragma once

#include "Platform/SocialSdk.h"

#include <vector>

class FakeSocialSdk final : public SocialSdk {
public:
    void applicationDidFinishLaunching() override { ++launches; }
    bool openURL(const QUrl& url, const std::optional<QString>&, const std::optional<QString>&) override
    {
        openedURLs.push_back(url);
        return true;
    }
    bool handleTikTokURL(const std::optional<QUrl>& url) override
    {
        tikTokURLs.push_back(url);
        return url && url.value().scheme() == tikTokScheme;
    }

    QString tikTokScheme = QStringLiteral("tiktok-fake");
    int launches = 0;
    std::vector<QUrl> openedURLs;
    std::vector<std::optional<QUrl>> tikTokURLs;
};
