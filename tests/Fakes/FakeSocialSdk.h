/*
 * Stands in for the social SDKs in tests: calls are recorded in public fields and answered at once
 * from values the test set beforehand. The completion of a sticker or a share runs before the send
 * call returns, so snapError and tikTokResponse have to be set first.
 */
#pragma once

#include "Platform/Device/SocialSdk.h"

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

    void initializeSnapKit() override { ++snapInitializations; }
    void sendSnapSticker(const QImage& sticker, SnapCompletion completion) override
    {
        snapStickers.push_back(sticker);
        // Runs after the sticker is stored, so a completion that looks at snapStickers already
        // finds it.
        completion(snapError);
    }
    void sendTikTokShare(const QStringList& localIdentifiers, int mediaType, const QString& redirectURI,
                         TikTokAnswer answer) override
    {
        tikTokShares.push_back({localIdentifiers, mediaType, redirectURI});
        answer(tikTokResponse);
    }

    // Forgets what the app sent; the answers the SDKs give are the test's set-up and stay.
    void clear()
    {
        launches = 0;
        snapInitializations = 0;
        snapStickers.clear();
        tikTokShares.clear();
        openedURLs.clear();
        tikTokURLs.clear();
    }

    struct TikTokShare {
        QStringList localIdentifiers;
        int mediaType;
        QString redirectURI;
    };

    QString tikTokScheme = QStringLiteral("tiktok-fake");
    int snapInitializations = 0;
    std::vector<QImage> snapStickers;
    std::optional<AnyError> snapError;
    std::vector<TikTokShare> tikTokShares;
    TikTokShareResponse tikTokResponse;
    int launches = 0;
    std::vector<QUrl> openedURLs;
    std::vector<std::optional<QUrl>> tikTokURLs;
};
