/*
 * Holds the services by value in one QObject, adding no logic of its own, so code that is handed
 * this object works with the same three instances.
 */
#pragma once

#include "Scenes/Sharing/Social/InstagramService.h"
#include "Scenes/Sharing/Social/SnapService.h"
#include "Scenes/Sharing/Social/TikTokService.h"

#include <QObject>

// The three sharing services, travelling together to the screens that share.
class SocialManager final : public QObject {
    Q_OBJECT

public:
    // Moving a service in carries its shared platform objects along, so the Snapchat SDK is not
    // initialised again.
    SocialManager(TikTokService tikTok, SnapService snap, InstagramService instagram, QObject* parent = nullptr)
        : QObject(parent)
        , tikTokService(std::move(tikTok))
        , snapService(std::move(snap))
        , instagramService(std::move(instagram))
    {
    }

    TikTokService tikTokService;
    SnapService snapService;
    InstagramService instagramService;
};
