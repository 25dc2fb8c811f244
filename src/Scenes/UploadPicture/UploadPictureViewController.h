#pragma once

#include "Models/SelectedParent.h"
#include "Platform/Error.h"
#include "Platform/Image.h"
#include "UIComponents/Framework/ViewController.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class AdjustManager;
class AnalyticsManager;
class AppManager;
class FaceVerificationManager;
class ParentsManager;
class QPushButton;
class QStackedLayout;
class RemoteConfigService;
class UserDefaultsManager;

// The last onboarding screen: asks for a first picture of the user, from the camera or the photo library,
// checks that it shows exactly one face, stores it as the top parent and then shows the main tabs, for
// which it stays the container.
class UploadPictureViewController final : public ViewController {
    Q_OBJECT

public:
    enum class ImageSource { camera, photoLibrary };
    static constexpr auto uploadPictureAlreadyShownKey = "uploadPictureAlreadyShown";
    static constexpr auto backendModelKey = "backend_ml_model_name";
    static constexpr auto legacyModel = "legacy";

    // Opens the picker for a source over the screen; a pick comes back through imagePickerDidFinishPicking.
    using PresentImagePicker = std::function<void(UploadPictureViewController& screen, ImageSource source)>;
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
        DescribePicture describePicture;
        PresentImagePicker presentImagePicker;
        MakeMainTabs makeMainTabs;
    };

    explicit UploadPictureViewController(QObject* parent = nullptr);
    explicit UploadPictureViewController(Dependencies dependencies, QObject* parent = nullptr);
    ~UploadPictureViewController() override;

    // The desktop picker: a file dialog on the user's Pictures folder; the desktop has no camera, so the
    // camera source opens nothing.
    static void presentDesktopImagePicker(UploadPictureViewController& screen, ImageSource source);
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
    // The picker's answer: the unedited picture, or none when the pick gave no picture.
    void imagePickerDidFinishPicking(std::optional<Image> picked);

protected:
    QWidget* loadView() override;

private:
    void handlePickedPicture(const std::optional<Image>& picked);
    void faceCheckAnswered(std::expected<QByteArray, AnyError> result);
    void storeParent(SelectedParent parent);
    void showMainTabs();

    Dependencies m_dependencies;
    QStackedLayout* m_layers = nullptr;
    QPushButton* m_cameraButton = nullptr;
    QPushButton* m_pictureButton = nullptr;
    ViewController* m_mainTabs = nullptr;
};
