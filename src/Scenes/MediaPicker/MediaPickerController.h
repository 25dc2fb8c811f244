#pragma once

#include "Scenes/MediaPicker/ImagePickerController.h"
#include "Scenes/MediaPicker/ImportMediaType.h"
#include "Scenes/MediaPicker/MediaPermissionsManager.h"
#include "UIComponents/Framework/ViewController.h"

#include <memory>
#include <optional>

class AnalyticsManager;

// The base of the screens that take a parent picture from the user: the sheet that chooses between the
// photo library and the camera, and the image picker. The subclass receives the picture as the picker's
// delegate; the picker's accessibility identifier tells it which parent the picture is for.
class MediaPickerController : public ViewController, public ImagePickerControllerDelegate {
    Q_OBJECT

public:
    static constexpr auto sheetEvent = "mediaSourceSheet";
    static constexpr auto galleryEvent = "mediaSourceSheetGallery_button";
    static constexpr auto cameraEvent = "mediaSourceSheetCamera_button";

    // The shared managers and the desktop's picker.
    explicit MediaPickerController(QObject* parent = nullptr);
    MediaPickerController(AnalyticsManager& analyticsManager, MediaPermissionsManager& mediaPermissionsManager,
                          std::shared_ptr<ImagePickerSource> pickerSource, QObject* parent = nullptr);

    void presentMediaSourceSheet(const std::optional<QString>& accessibilityIdentifier,
                                 PresentationStyle presentationStyle);
    void presentImagePicker(ImagePickerSource::SourceType sourceType,
                            const std::optional<QString>& accessibilityIdentifier, PresentationStyle presentationStyle);

protected:
    AnalyticsManager& analyticsManager() const { return m_analyticsManager; }
    MediaPermissionsManager& mediaPermissionsManager() const { return m_mediaPermissionsManager; }

private:
    AnalyticsManager& m_analyticsManager;
    MediaPermissionsManager& m_mediaPermissionsManager;
    std::shared_ptr<ImagePickerSource> m_pickerSource;
};
