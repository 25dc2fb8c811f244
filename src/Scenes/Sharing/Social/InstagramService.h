#pragma once

#include "Platform/Device/Pasteboard.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Foundation/Image.h"

#include <functional>
#include <memory>

// Instagram Stories: the picture goes on the pasteboard as the story's background, then Instagram is
// asked to open. No failure is reported; the completion runs once the opener has answered, on a later turn
// of the main queue, or at once when there is nothing to open.
class InstagramService {
public:
    static constexpr auto backgroundImageKey = "com.instagram.sharedSticker.backgroundImage";

    InstagramService(QString facebookAppId, std::shared_ptr<Pasteboard> pasteboard,
                     std::shared_ptr<UrlOpener> urlOpener);
    explicit InstagramService(QString facebookAppId);

    const QString& facebookAppId() const { return m_facebookAppId; }
    void shareToStories(const Image& imageData, const std::function<void()>& completion);

private:
    QString m_facebookAppId;
    std::shared_ptr<Pasteboard> m_pasteboard;
    std::shared_ptr<UrlOpener> m_urlOpener;
};
