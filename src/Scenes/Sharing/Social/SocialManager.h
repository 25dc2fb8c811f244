#pragma once

#include "Scenes/Sharing/Social/InstagramService.h"
#include "Scenes/Sharing/Social/SnapService.h"
#include "Scenes/Sharing/Social/TikTokService.h"

#include <QObject>

// The three sharing services, travelling together to the screens that share.
class SocialManager final : public QObject {
    Q_OBJECT

public:
    SocialManager(TikTokService tikTokService, SnapService snapService, InstagramService instagramService,
                  QObject* parent = nullptr)
        : QObject(parent)
        , tikTokService(std::move(tikTokService))
        , snapService(std::move(snapService))
        , instagramService(std::move(instagramService))
    {
    }

    TikTokService tikTokService;
    SnapService snapService;
    InstagramService instagramService;
};
