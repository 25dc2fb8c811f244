#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AnalyticsManager;
class AppManager;
class PhotoLibrary;
class SocialManager;

// What the row of share buttons does: Instagram Stories, saving to the photo library, the share sheet.
// The picture belongs to the embedding screen; the row reads it at each tap, so a picture that arrives
// later is used by the next tap.
class ShareCircleButtonsModel final : public QObject {
    Q_OBJECT

public:
    static constexpr auto permissionAlertTitle = "Permission denied";
    static constexpr auto permissionAlertMessage = "Please allow access to the photo library in settings";
    static constexpr auto settingsActionTitle = "Settings";
    static constexpr auto cancelActionTitle = "Cancel";

    using ImageToShare = std::function<std::optional<QImage>()>;

    // `appManager` is required of the environment but not used by the row.
    ShareCircleButtonsModel(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
                            std::shared_ptr<PhotoLibrary> photoLibrary, ImageToShare imageToShare,
                            QObject* parent = nullptr);

    bool isNoAccessGalleryAlertPresented() const { return m_isNoAccessGalleryAlertPresented; }
    void setNoAccessGalleryAlertPresented(bool presented);
    bool isShareSheetPresented() const { return m_isShareSheetPresented; }
    void setShareSheetPresented(bool presented);
    std::optional<QImage> imageToShare() const { return m_imageToShare(); }
    // The application's page in the system settings, when it can be formed.
    static std::optional<QUrl> settingsUrl();

    void instagramTapped();
    void downloadTapped();
    void moreTapped();

signals:
    void noAccessGalleryAlertPresentedChanged(bool presented);
    void shareSheetPresentedChanged(bool presented);

private:
    AppManager& m_appManager;
    SocialManager& m_socialManager;
    AnalyticsManager& m_analyticsManager;
    std::shared_ptr<PhotoLibrary> m_photoLibrary;
    ImageToShare m_imageToShare;
    bool m_isNoAccessGalleryAlertPresented = false;
    bool m_isShareSheetPresented = false;
};
