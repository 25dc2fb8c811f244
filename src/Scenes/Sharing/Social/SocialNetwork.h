#pragma once

#include "Platform/Json/RawValues.h"

#include <QString>

// The networks the remote configuration may offer for sharing.
enum class SocialNetwork { instagram, snapchat, tiktok, twitter, unknown };

template <> struct RawValues<SocialNetwork> {
    static constexpr std::array entries{
        std::pair{SocialNetwork::instagram, "instagram"}, std::pair{SocialNetwork::snapchat, "snapchat"},
        std::pair{SocialNetwork::tiktok, "tiktok"},       std::pair{SocialNetwork::twitter, "twitter"},
        std::pair{SocialNetwork::unknown, "unknown"},
    };
};

class UrlOpener;

// Whether the app of `scheme` is present: some application opens "<scheme>://app".
bool isAppInstalled(const QString& scheme, const UrlOpener& urlOpener);
bool isAppInstalled(const QString& scheme);
