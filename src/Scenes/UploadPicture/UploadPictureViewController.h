#pragma once

#include "Models/SelectedParent.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Image.h"
#include "Scenes/MediaPicker/MediaPickerController.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class AdjustManager;
class AnalyticsManager;
class AppManager;
class FaceVerificationManager;
class MediaPermissionsManager;
class ParentsManager;
class QPushButton;
class QStackedLayout;
class RemoteConfigService;
class UserDefaultsManager;

// The last onboarding screen: asks for a first picture of the user, from the camera or the photo library,
// checks that it shows exactly one face, stores it as the top parent and then shows the main tabs, for
// which it stays the container.
class UploadPictureViewController final : public MediaPickerController {
    Q_OBJECT

public:
    static constexpr auto uploadPictureAlreadyShownKey = "uploadPictureAlreadyShown";
    static constexpr auto backendModelKey = "backend_ml_model_name";
    static constexpr auto legacyModel = "legacy";

    // The description of a picture (base64 of its bytes); none when the request failed.
    using DescribePicture =
        std::function<void(const QString& base64Image, std::function<void(std::optional<QString>)> completion)>;
    // The main tabs over their own service graph; the graph lives as long as the returned controller.
    using MakeMainTabs = std::function<std::unique_ptr<ViewController>(AnalyticsManager& analyticsManager)>;

    struct Dependencies {
        ParentsManager& parentsManager;
        FaceVerificationManager& faceVerificationManager;
        UserDefaultsManager& userDefaultsManager;
        AdjustManager& adjustManager;
        RemoteConfigService& remoteConfigService;
        AnalyticsManager& analyticsManager;
        MediaPermissionsManager& mediaPermissionsManager;
        std::shared_ptr<ImagePickerSource> pickerSource;
        DescribePicture describePicture;
        MakeMainTabs makeMainTabs;
    };

    explicit UploadPictureViewController(QObject* parent = nullptr);
    explicit UploadPictureViewController(Dependencies dependencies, QObject* parent = nullptr);
    ~UploadPictureViewController() override;

    // The main tabs built over a second, separate service graph.
    static std::unique_ptr<ViewController> makeMainTabs(AnalyticsManager& analyticsManager);

    QPushButton* cameraButton() const { return m_cameraButton; }
    QPushButton* pictureButton() const { return m_pictureButton; }
    // The embedded tabs once a picture was stored; none before.
    ViewController* mainTabs() const { return m_mainTabs; }

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

    void chooseCameraButtonTapped();
    void choosePictureButtonTapped();
    void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                               const ImagePickerSource::Pick& info) override;

protected:
    QWidget* loadView() override;

private:
    void handlePickedPicture(const Image& picked);
    void faceCheckAnswered(std::expected<QByteArray, AnyError> result);
    void storeParent(SelectedParent parent);
    void showMainTabs();

    Dependencies m_dependencies;
    QStackedLayout* m_layers = nullptr;
    QPushButton* m_cameraButton = nullptr;
    QPushButton* m_pictureButton = nullptr;
    ViewController* m_mainTabs = nullptr;
};
