#pragma once

#include "Platform/Device/SocialSdk.h"
#include "Platform/Foundation/Image.h"

#include <memory>

// Snapchat: the picture goes as a sticker of an otherwise empty snap. Creating the service initialises
// the Snapchat SDK.
class SnapService {
public:
    using Completion = SocialSdk::SnapCompletion;

    explicit SnapService(std::shared_ptr<SocialSdk> snapKit);
    SnapService();

    void shareSticker(const Image& image, Completion completion);

private:
    std::shared_ptr<SocialSdk> m_snapAPI;
};
