#pragma once

#include "Platform/Device/Console.h"
#include "Platform/Device/PhotoLibrary.h"
#include "Platform/Device/SocialSdk.h"
#include "Platform/Foundation/Image.h"

#include <functional>
#include <memory>
#include <optional>

// TikTok: the picture is saved to the photo library, then TikTok is asked to share that photo. The
// completion comes once the request is sent; TikTok's own answer only reaches the console.
class TikTokService {
public:
    using Completion = std::function<void(std::optional<AnyError>)>;

    TikTokService(std::shared_ptr<PhotoLibrary> photoLibrary, std::shared_ptr<SocialSdk> tikTok,
                  std::shared_ptr<Console> console);
    TikTokService();

    void share(const Image& image, const Completion& completion);

private:
    std::shared_ptr<PhotoLibrary> m_photoLibrary;
    std::shared_ptr<SocialSdk> m_tikTok;
    std::shared_ptr<Console> m_console;
};
