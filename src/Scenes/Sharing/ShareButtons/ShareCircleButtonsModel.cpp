/*
 * Turns taps on the share buttons into actions: a story share, a save to the photo library or the
 * system share sheet. The sheet and the no-access alert are kept as flags whose setters signal
 * changes, so the view shows them by following the signals.
 */
#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsModel.h"

#include "Managers/AnalyticsManager.h"
#include "Platform/Device/PhotoLibrary.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Logging/LogLibrary.h"
#include "Scenes/Sharing/Social/SocialManager.h"

ShareCircleButtonsModel::ShareCircleButtonsModel(AppManager& appManager, SocialManager& socialManager,
                                                 AnalyticsManager& analyticsManager,
                                                 std::shared_ptr<PhotoLibrary> photoLibrary, ImageToShare imageToShare,
                                                 QObject* parent)
    : QObject(parent)
    , m_appManager(appManager)
    , m_socialManager(socialManager)
    , m_analyticsManager(analyticsManager)
    , m_photoLibrary(std::move(photoLibrary))
    , m_imageToShare(std::move(imageToShare))
{
}

void ShareCircleButtonsModel::setNoAccessGalleryAlertPresented(bool presented)
{
    // std::exchange stores the new value and returns the old one, so setting true twice signals
    // once.
    if (std::exchange(m_isNoAccessGalleryAlertPresented, presented) != presented) {
        emit noAccessGalleryAlertPresentedChanged(presented);
    }
}

void ShareCircleButtonsModel::setShareSheetPresented(bool presented)
{
    if (std::exchange(m_isShareSheetPresented, presented) != presented) {
        emit shareSheetPresentedChanged(presented);
    }
}

std::optional<QUrl> ShareCircleButtonsModel::settingsUrl()
{
    const QUrl url(QStringLiteral("app-settings:"));
    return url.isValid() ? std::optional(url) : std::nullopt;
}

void ShareCircleButtonsModel::instagramTapped()
{
    // Sent even when there turns out to be no picture to share.
    m_analyticsManager.send(QStringLiteral("share_instagram"));
    if (const auto picture = imageToShare()) {
        // A failed share ends silently.
        m_socialManager.instagramService.shareToStories(Image(*picture), [] {});
    }
}

void ShareCircleButtonsModel::downloadTapped()
{
    using Status = PhotoLibrary::AuthorizationStatus;
    const Status status = m_photoLibrary->addOnlyAuthorizationStatus();
    // notDetermined passes because the user has not refused yet; any other status except
    // authorized raises the alert.
    if (status != Status::authorized && status != Status::notDetermined) {
        setNoAccessGalleryAlertPresented(true);
        return;
    }
    const auto picture = imageToShare();
    if (!picture) {
        return;
    }
    // Counted only once access is not refused and a picture exists, but before the save, so failed
    // saves count too.
    m_analyticsManager.send(QStringLiteral("download_image"));
    // The save's outcome is not reported to the user; a failure only reaches the log.
    if (auto saved = m_photoLibrary->addPhoto(Image(*picture).pngData(), QStringLiteral("png")); !saved) {
        Log::error(QStringLiteral("Saving the shared picture failed: ") + saved.error().localizedDescription());
    }
}

void ShareCircleButtonsModel::moreTapped()
{
    m_analyticsManager.send(QStringLiteral("share_more"));
    // The flag must be set back to false when the sheet closes; otherwise the next tap is counted
    // but signals nothing.
    setShareSheetPresented(true);
}
