/*
 * Leads from a choice of source to an image picker on the screen. The sheet's gallery and camera
 * actions each send their analytics event and continue in presentImagePicker, which can also be
 * called directly, without sheet or events. This object makes itself the picker's delegate, so the
 * answer reaches the subclass, and the accessibility identifier travels along unchanged.
 */
#include "Scenes/MediaPicker/MediaPickerController.h"

#include "Managers/AnalyticsManager.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/MediaPicker/DesktopImagePickerSource.h"
#include "UIComponents/Framework/AlertController.h"

#include <QPointer>

namespace {
const QColor systemBlue(0, 122, 255);
} // namespace

MediaPickerController::MediaPickerController(QObject* parent)
    : MediaPickerController(AnalyticsManager::shared(), MediaPermissionsManager::shared(),
                            DesktopImagePickerSource::shared(), parent)
{
}

MediaPickerController::MediaPickerController(AnalyticsManager& analyticsManager,
                                             MediaPermissionsManager& mediaPermissionsManager,
                                             std::shared_ptr<ImagePickerSource> pickerSource, QObject* parent)
    : ViewController(parent)
    , m_analyticsManager(analyticsManager)
    , m_mediaPermissionsManager(mediaPermissionsManager)
    , m_pickerSource(std::move(pickerSource))
{
}

void MediaPickerController::presentMediaSourceSheet(const std::optional<QString>& accessibilityIdentifier,
                                                    PresentationStyle presentationStyle)
{
    auto sheet = std::make_unique<AlertController>(std::nullopt, std::nullopt, AlertController::Style::actionSheet);
    sheet->setTintColor(systemBlue);
    sheet->addAction({localized(QStringLiteral("common.cancel")), AlertController::ActionStyle::cancel, {}});
    // The sheet's callbacks run later, when this screen may already be gone, so they hold a
    // guarded pointer instead of a plain one.
    QPointer self(this);
    const auto choose = [self, accessibilityIdentifier, presentationStyle](ImportMediaType type) {
        if (!self) {
            return;
        }
        const bool camera = type == ImportMediaType::camera;
        // Sent before availability is checked, so the event counts choices, not opened pickers.
        self->m_analyticsManager.send(QString::fromLatin1(camera ? cameraEvent : galleryEvent));
        self->presentImagePicker(camera ? ImagePickerSource::SourceType::camera
                                        : ImagePickerSource::SourceType::photoLibrary,
                                 accessibilityIdentifier, presentationStyle);
    };
    sheet->addAction({localized(QStringLiteral("importMedia.choice.gallery")),
                      AlertController::ActionStyle::defaultStyle, [choose] { choose(ImportMediaType::gallery); }});
    sheet->addAction({localized(QStringLiteral("importMedia.choice.camera")),
                      AlertController::ActionStyle::defaultStyle, [choose] { choose(ImportMediaType::camera); }});
    AlertController::show(*this, std::move(sheet), [self] {
        if (self) {
            self->m_analyticsManager.send(QString::fromLatin1(sheetEvent));
        }
    });
}

void MediaPickerController::presentImagePicker(ImagePickerSource::SourceType sourceType,
                                               const std::optional<QString>& accessibilityIdentifier,
                                               PresentationStyle presentationStyle)
{
    // An unavailable source ends the request silently: no picker is presented and the delegate
    // hears nothing.
    if (!m_pickerSource->isSourceTypeAvailable(sourceType)) {
        return;
    }
    // The source is shared with the picker, so one source serves successive pickers.
    auto picker = std::make_unique<ImagePickerController>(m_pickerSource);
    picker->setAccessibilityIdentifier(accessibilityIdentifier);
    picker->setSourceType(sourceType);
    picker->setDelegate(this);
    // The picker's own default is the rear camera; a camera pick starts on the front one instead.
    // For the library the device stays untouched.
    if (sourceType == ImagePickerSource::SourceType::camera) {
        picker->setCameraDevice(ImagePickerSource::CameraDevice::front);
    }
    // Ownership moves away here, so the picker has to be fully configured before this call.
    present(std::move(picker), presentationStyle);
}
