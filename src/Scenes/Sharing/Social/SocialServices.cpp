/*
 * Carries out the shares to Instagram, Snapchat and TikTok, the check for an installed app and the
 * lookup of error texts. The services work on platform objects held by shared pointers: the short
 * constructors take them from the current PlatformSet, the long ones from the caller. Instagram
 * and TikTok need PNG bytes and stop early without them, while Snapchat is given a bitmap.
 */
#include "Scenes/Sharing/Social/InstagramService.h"
#include "Scenes/Sharing/Social/ShareContentError.h"
#include "Scenes/Sharing/Social/SnapService.h"
#include "Scenes/Sharing/Social/SocialNetwork.h"
#include "Scenes/Sharing/Social/TikTokService.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/PlatformSet.h"

QString localizedDescription(ShareContentError error)
{
    return localized(QStringLiteral("sharing.error.") + rawValue(error));
}

bool isAppInstalled(const QString& scheme, const UrlOpener& urlOpener)
{
    // The scheme is compared again after parsing so that only a text that is wholly a scheme
    // counts: "a:b" would parse as scheme "a" and is refused before the opener is asked.
    const QUrl url(scheme + QStringLiteral("://app"), QUrl::StrictMode);
    return url.isValid() && url.scheme() == scheme && urlOpener.canOpen(url);
}

bool isAppInstalled(const QString& scheme)
{
    return isAppInstalled(scheme, *PlatformSet::current().urlOpener);
}

InstagramService::InstagramService(QString facebookAppId, std::shared_ptr<Pasteboard> pasteboard,
                                   std::shared_ptr<UrlOpener> urlOpener)
    : m_facebookAppId(std::move(facebookAppId))
    , m_pasteboard(std::move(pasteboard))
    , m_urlOpener(std::move(urlOpener))
{
}

InstagramService::InstagramService(QString facebookAppId)
    : InstagramService(std::move(facebookAppId), PlatformSet::current().pasteboard, PlatformSet::current().urlOpener)
{
}

void InstagramService::shareToStories(const Image& imageData, const std::function<void()>& completion)
{
    const QByteArray png = imageData.pngData();
    if (png.isEmpty()) {
        completion();
        return;
    }
    const QUrl url(QStringLiteral("instagram-stories://share?source_application=") + m_facebookAppId, QUrl::StrictMode);
    // Checked before the pasteboard is written, so an app id that makes the address invalid leaves
    // the user's pasteboard as it was.
    if (!url.isValid()) {
        completion();
        return;
    }
    // The picture has to be in place before Instagram is opened, since the address carries only
    // the app id.
    m_pasteboard->setItems({{{QString::fromLatin1(backgroundImageKey), png}}});
    // The share ends with the desktop's answer, whatever it is: the caller's spinner stays until then.
    m_urlOpener->open(url, [completion](bool) { completion(); });
}

SnapService::SnapService(std::shared_ptr<SocialSdk> snapKit)
    : m_snapAPI(std::move(snapKit))
{
    // Done on construction, so the SDK is initialised before a sticker can be sent; snapKit must
    // not be null here.
    m_snapAPI->initializeSnapKit();
}

SnapService::SnapService()
    : SnapService(PlatformSet::current().socialSdk)
{
}

void SnapService::shareSticker(const Image& image, Completion completion)
{
    m_snapAPI->sendSnapSticker(image.uprightBitmap(), std::move(completion));
}

TikTokService::TikTokService(std::shared_ptr<PhotoLibrary> photoLibrary, std::shared_ptr<SocialSdk> tikTok,
                             std::shared_ptr<Console> console)
    : m_photoLibrary(std::move(photoLibrary))
    , m_tikTok(std::move(tikTok))
    , m_console(std::move(console))
{
}

TikTokService::TikTokService()
    : TikTokService(PlatformSet::current().photoLibrary, PlatformSet::current().socialSdk,
                    PlatformSet::current().console)
{
}

// An empty optional means that no error came up before the request was sent; a picture without PNG
// bytes ends the same way.
void TikTokService::share(const Image& image, const Completion& completion)
{
    const QByteArray png = image.pngData();
    if (png.isEmpty()) {
        completion(std::nullopt);
        return;
    }
    const auto asset = m_photoLibrary->addPhoto(png, QStringLiteral("png"));
    // When the photo cannot be saved there is no asset to share: the library's error goes to the
    // caller and TikTok is not asked.
    if (!asset) {
        completion(asset.error());
        return;
    }
    constexpr int imageMediaType = 0;
    // The handler holds the console itself rather than this service, so it can still print if the
    // service is gone when TikTok answers.
    m_tikTok->sendTikTokShare({*asset}, imageMediaType, QString(), [console = m_console](TikTokShareResponse response) {
        console->print(response.errorCode == 0 ? QStringLiteral("Share succeeded!") : response.errorDescription);
    });
    completion(std::nullopt);
}
