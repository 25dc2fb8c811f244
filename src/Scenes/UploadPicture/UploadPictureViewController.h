#pragma once

#include "Managers/AdjustEvent.h"
#include "Managers/FaceVerificationManager.h"
#include "Platform/Foundation/Image.h"
#include "Scenes/MediaPicker/MediaPickerController.h"
#include "Scenes/MediaPicker/PhotoIntake.h"
#include "Services/FunctionsService.h"

#include <functional>
#include <memory>

class AdjustManager;
class AnalyticsManager;
class BabyGenerationManager;
class MediaPermissionsManager;
class ParentsManager;
class QPushButton;
class QStackedLayout;
class RemoteConfigService;
class UserDefaultsManager;

// The last onboarding screen: asks for a first picture of the user, from the camera or the photo library,
// takes it through the photo intake as the top parent under the loading overlay and then shows the main
// tabs, for which it stays the container.
class UploadPictureViewController final : public MediaPickerController {
    Q_OBJECT

public:
    static constexpr auto uploadPictureAlreadyShownKey = "uploadPictureAlreadyShown";

    // The main tabs over their own service graph; the graph lives as long as the returned controller.
    using MakeMainTabs = std::function<std::unique_ptr<ViewController>(AnalyticsManager& analyticsManager)>;

    struct Dependencies {
        ParentsManager& parentsManager;
        UserDefaultsManager& userDefaultsManager;
        AdjustManager& adjustManager;
        RemoteConfigService& remoteConfigService;
        AnalyticsManager& analyticsManager;
        MediaPermissionsManager& mediaPermissionsManager;
        // Decodes the photo's description as the generation does.
        BabyGenerationManager& babyGenerationManager;
        std::shared_ptr<ImagePickerSource> pickerSource;
        // The screen's own face check.
        FaceVerificationManager faceVerificationManager;
        FunctionsService functionsService;
        MakeMainTabs makeMainTabs;
    };

    explicit UploadPictureViewController(Dependencies dependencies, QObject* parent = nullptr);
    ~UploadPictureViewController() override;

    QPushButton* cameraButton() const { return m_cameraButton; }
    QPushButton* pictureButton() const { return m_pictureButton; }
    // The embedded tabs once a picture was stored; none before.
    ViewController* mainTabs() const { return m_mainTabs; }
    // Whether a tap's pick is under way; until it has ended, neither button takes a tap.
    bool isPicking() const { return m_picking; }

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

    void chooseCameraButtonTapped();
    void choosePictureButtonTapped();
    void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                               const ImagePickerSource::Pick& info) override;
    void imagePickerControllerDidCancel(ImagePickerController& picker) override;

protected:
    QWidget* loadView() override;

private:
    void startPick(ImagePickerSource::SourceType source, const QString& event, AdjustEvent attribution);
    void endPick();
    void handlePickedPicture(const Image& picked);
    void faceCheckAnswered(const PhotoIntake::Check& check);
    void parentStored(bool stored);
    void showMainTabs();

    Dependencies m_dependencies;
    PhotoIntake m_photoIntake;
    QStackedLayout* m_layers = nullptr;
    QPushButton* m_cameraButton = nullptr;
    QPushButton* m_pictureButton = nullptr;
    ViewController* m_mainTabs = nullptr;
    bool m_picking = false;
};
