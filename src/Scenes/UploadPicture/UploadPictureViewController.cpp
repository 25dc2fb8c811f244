#include "Scenes/UploadPicture/UploadPictureViewController.h"

#include "App/AppManager.h"
#include "App/RootTabBarController.h"
#include "App/RootViewController.h"
#include "App/StoryboardFactory.h"
#include "Extensions/UIKit/UIImagePreparation.h"
#include "Extensions/UIViewControllerLoading.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/FaceCheckCompletion.h"
#include "Managers/FaceVerificationManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Settings/SettingsStore.h"
#include "Scenes/MediaPicker/DesktopImagePickerSource.h"
#include "Scenes/MediaPicker/ImagePickerController.h"
#include "Scenes/MediaPicker/MediaPermissionsManager.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "Services/FunctionsService.h"
#include "Services/RemoteConfigService.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

FaceVerificationManager& processFaceVerificationManager()
{
    static FaceVerificationManager manager;
    return manager;
}

// The picture description through the "GetImageDescription" function, decoded as the generation does.
void describeWithBackend(const QString& base64Image, std::function<void(std::optional<QString>)> completion)
{
    static const FunctionsService functions;
    functions.getImageDescription(
        base64Image, [completion = std::move(completion)](std::expected<GetImageDescriptionReponse, AnyError> result) {
            BabyGenerationManager::shared().decodeDescriptionResult(
                result, [&completion](std::expected<QString, AnyError> description) {
                    completion(description ? std::optional<QString>(*description) : std::nullopt);
                });
        });
}

} // namespace

UploadPictureViewController::UploadPictureViewController(QObject* parent)
    : UploadPictureViewController(Dependencies{.parentsManager = ParentsManager::shared(),
                                               .faceVerificationManager = processFaceVerificationManager(),
                                               .userDefaultsManager = UserDefaultsManager::shared(),
                                               .adjustManager = AdjustManager::shared(),
                                               .remoteConfigService = RemoteConfigService::shared(),
                                               .analyticsManager = AnalyticsManager::shared(),
                                               .mediaPermissionsManager = MediaPermissionsManager::shared(),
                                               .pickerSource = DesktopImagePickerSource::shared(),
                                               .describePicture = describeWithBackend,
                                               .makeMainTabs = makeMainTabs},
                                  parent)
{
}

UploadPictureViewController::UploadPictureViewController(Dependencies dependencies, QObject* parent)
    : MediaPickerController(dependencies.analyticsManager, dependencies.mediaPermissionsManager,
                            dependencies.pickerSource, parent)
    , m_dependencies(std::move(dependencies))
{
}

UploadPictureViewController::~UploadPictureViewController() = default;

QWidget* UploadPictureViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("uploadPictureView"));
    AppStyle::setBackground(*view, AppStyle::navyBackground());
    // The guidelines, and later the tabs over them with all four edges pinned.
    m_layers = new QStackedLayout(view);
    m_layers->setStackingMode(QStackedLayout::StackAll);
    auto* guidelines = new QWidget;
    m_layers->addWidget(guidelines);
    auto* column = new QVBoxLayout(guidelines);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(16);

    auto* title = new QLabel(localized(QStringLiteral("uploadPicture.title")), guidelines);
    title->setFont(AppFont::named(QStringLiteral("SFProDisplay-Bold"), 26));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    for (int index = 0; index < 3; ++index) {
        auto* guideline = new QLabel(QStringLiteral("\u2022 ") +
                                         localized(QStringLiteral("uploadPicture.guideline.") + QString::number(index)),
                                     guidelines);
        guideline->setFont(AppFont::named(QStringLiteral("SFProDisplay-Regular"), 17));
        guideline->setWordWrap(true);
        column->addWidget(guideline);
    }
    column->addStretch(1);

    const auto makeButton = [guidelines, column](const QString& key) {
        auto* button = new QPushButton(localized(key), guidelines);
        button->setFont(AppFont::named(QStringLiteral("SFProDisplay-Semibold"), 18));
        button->setMinimumHeight(56);
        column->addWidget(button);
        return button;
    };
    m_cameraButton = makeButton(QStringLiteral("uploadPicture.camera"));
    m_pictureButton = makeButton(QStringLiteral("uploadPicture.photo"));
    connect(m_cameraButton, &QPushButton::clicked, this, &UploadPictureViewController::chooseCameraButtonTapped);
    connect(m_pictureButton, &QPushButton::clicked, this, &UploadPictureViewController::choosePictureButtonTapped);
    return view;
}

void UploadPictureViewController::viewWillAppear()
{
    m_dependencies.analyticsManager.send(QStringLiteral("photoGuidelines_screen"));
}

void UploadPictureViewController::viewDidAppear()
{
    SettingsStore& settings = m_dependencies.userDefaultsManager.userDefaults();
    if (!settings.boolValue(QLatin1String(uploadPictureAlreadyShownKey))) {
        settings.setBool(true, QLatin1String(uploadPictureAlreadyShownKey));
    }
}

void UploadPictureViewController::viewWillDisappear()
{
    UIViewController::hideLoading(*this);
}

void UploadPictureViewController::chooseCameraButtonTapped()
{
    m_dependencies.analyticsManager.send(QStringLiteral("photoGuidelinesChooseCamera_button"));
    m_dependencies.adjustManager.track(AdjustEvent::onboardingChooseCameraButton);
    presentImagePicker(ImagePickerSource::SourceType::camera, std::nullopt, PresentationStyle::overFullScreen);
}

void UploadPictureViewController::choosePictureButtonTapped()
{
    m_dependencies.analyticsManager.send(QStringLiteral("photoGuidelinesChoosePhoto_button"));
    m_dependencies.adjustManager.track(AdjustEvent::onboardingChoosePhotoButton);
    presentImagePicker(ImagePickerSource::SourceType::photoLibrary, std::nullopt, PresentationStyle::overFullScreen);
}

void UploadPictureViewController::imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                                                        const ImagePickerSource::Pick& info)
{
    UIViewController::showLoading(*this);
    picker.dismiss([screen = QPointer(this), picture = info.originalImage] {
        if (screen) {
            screen->handlePickedPicture(picture);
        }
    });
}

void UploadPictureViewController::handlePickedPicture(const Image& picked)
{
    const QByteArray imageData = picked.isNull() ? QByteArray() : UIImage::fixedOrientation(picked).jpegData(1.0);
    if (imageData.isEmpty()) {
        UIViewController::hideLoading(*this);
        Log::error(QStringLiteral("Error while retrieving image picked up"));
        return;
    }
    m_dependencies.faceVerificationManager.verifyFace(
        imageData, FaceCheckCompletion::onMain([screen = QPointer(this)](std::expected<QByteArray, AnyError> result) {
            if (screen) {
                screen->faceCheckAnswered(std::move(result));
            }
        }));
}

void UploadPictureViewController::faceCheckAnswered(std::expected<QByteArray, AnyError> result)
{
    if (!result) {
        UIViewController::hideLoading(*this);
        UIViewController::presentPopup(*this, QvPopupViewModel::error(result.error().localizedDescription()));
        return;
    }
    SelectedParent parent{.picture = *result,
                          .imgDescription = std::nullopt,
                          .license = std::nullopt,
                          .parentSectionValue = rawValue(SelectedParent::ParentSection::top),
                          .parentTypeValue = rawValue(SelectedParent::ParentType::importedPicture)};
    if (m_dependencies.remoteConfigService.string(QLatin1String(backendModelKey)) == QLatin1String(legacyModel)) {
        storeParent(std::move(parent));
        return;
    }
    m_dependencies.describePicture(
        QString::fromLatin1(parent.picture.toBase64()),
        [screen = QPointer(this), parent](std::optional<QString> description) mutable {
            Dispatch::onMain([screen, parent = std::move(parent), description = std::move(description)]() mutable {
                if (!screen) {
                    return;
                }
                parent.imgDescription = std::move(description);
                screen->storeParent(std::move(parent));
            });
        });
}

void UploadPictureViewController::storeParent(SelectedParent parent)
{
    const bool stored = m_dependencies.parentsManager.storeParentLocally(std::move(parent)).has_value();
    UIViewController::hideLoading(*this);
    showMainTabs();
    if (!stored) {
        // The tabs show all the same: the user can pick the picture again there.
        UIViewController::presentPopup(*this, QvPopupViewModel::error(localized(ParentsManager::notSavedKey)));
    }
}

void UploadPictureViewController::showMainTabs()
{
    std::unique_ptr<ViewController> tabs = m_dependencies.makeMainTabs(m_dependencies.analyticsManager);
    ViewController* child = tabs.release();
    // This screen owns the tabs and stays their container for the rest of the run.
    child->setParent(this);
    addChild(child);
    QWidget* tabsView = child->view();
    m_layers->addWidget(tabsView);
    m_layers->setCurrentWidget(tabsView);
    tabsView->raise();
    m_mainTabs = child;
    child->runAppearanceStep(AppearanceStep::willAppear);
    child->runAppearanceStep(AppearanceStep::didAppear);
}

std::unique_ptr<ViewController> UploadPictureViewController::makeMainTabs(AnalyticsManager& analyticsManager)
{
    auto [appManager, socialManager] = RootViewController::makeServiceGraph();
    auto tabs = std::make_unique<RootTabBarController>(*appManager, analyticsManager, *socialManager);
    // The second graph lives exactly as long as the tabs that use it.
    QObject::connect(tabs.get(), &QObject::destroyed, [appManager, socialManager] {});
    return tabs;
}
