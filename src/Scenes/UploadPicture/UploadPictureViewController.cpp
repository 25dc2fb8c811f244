#include "Scenes/UploadPicture/UploadPictureViewController.h"

#include "App/AppManager.h"
#include "App/StoryboardFactory.h"
#include "Extensions/UIKit/UIImagePreparation.h"
#include "Extensions/UIViewControllerLoading.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/FaceCheckCompletion.h"
#include "Managers/FaceVerificationManager.h"
#include "Managers/Logger.h"
#include "Managers/LoggerManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/SettingsStore.h"
#include "Scenes/ChooseParents/ChooseParentsViewController.h"
#include "Services/AuthenticationService.h"
#include "Services/FirestoreService.h"
#include "Services/FunctionsService.h"
#include "Services/RemoteConfigService.h"
#include "UIComponents/Style/AppFont.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardPaths>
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
                                               .describePicture = describeWithBackend,
                                               .presentImagePicker = presentDesktopImagePicker,
                                               .makeMainTabs = makeMainTabs},
                                  parent)
{
}

UploadPictureViewController::UploadPictureViewController(Dependencies dependencies, QObject* parent)
    : ViewController(parent)
    , m_dependencies(std::move(dependencies))
{
}

UploadPictureViewController::~UploadPictureViewController() = default;

QWidget* UploadPictureViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("uploadPictureView"));
    view->setStyleSheet(QStringLiteral("#uploadPictureView { background: #0E1644; } QLabel { color: white; }"));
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
    m_dependencies.presentImagePicker(*this, ImageSource::camera);
}

void UploadPictureViewController::choosePictureButtonTapped()
{
    m_dependencies.analyticsManager.send(QStringLiteral("photoGuidelinesChoosePhoto_button"));
    m_dependencies.adjustManager.track(AdjustEvent::onboardingChoosePhotoButton);
    m_dependencies.presentImagePicker(*this, ImageSource::photoLibrary);
}

void UploadPictureViewController::presentDesktopImagePicker(UploadPictureViewController& screen, ImageSource source)
{
    if (source == ImageSource::camera) {
        return;
    }
    auto* dialog =
        new QFileDialog(screen.view(), QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                        QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.bmp *.webp)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, &screen, [screenPointer = QPointer(&screen)](const QString& path) {
        if (screenPointer) {
            Image picked = Image::load(path);
            screenPointer->imagePickerDidFinishPicking(picked.isNull() ? std::nullopt
                                                                       : std::optional<Image>(std::move(picked)));
        }
    });
    dialog->open();
}

void UploadPictureViewController::imagePickerDidFinishPicking(std::optional<Image> picked)
{
    UIViewController::showLoading(*this);
    // The picker has closed by now; the rest follows on the next turn, as after its dismissal.
    Dispatch::onMain([screen = QPointer(this), picked = std::move(picked)] {
        if (screen) {
            screen->handlePickedPicture(picked);
        }
    });
}

void UploadPictureViewController::handlePickedPicture(const std::optional<Image>& picked)
{
    const QByteArray imageData = picked ? UIImage::fixedOrientation(*picked).jpegData(1.0) : QByteArray();
    if (imageData.isEmpty()) {
        UIViewController::hideLoading(*this);
        const SourceLocation location = SourceLocation::current();
        LoggerManager::shared().log(QStringLiteral("Error while retrieving image picked up"), location.file,
                                    location.function, location.line);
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
    m_dependencies.parentsManager.storeParentLocally(std::move(parent));
    UIViewController::hideLoading(*this);
    showMainTabs();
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
    child->viewWillAppear();
    child->viewDidAppear();
}

std::unique_ptr<ViewController> UploadPictureViewController::makeMainTabs(AnalyticsManager& analyticsManager)
{
    (void)analyticsManager;
    struct ServiceGraph {
        std::shared_ptr<Logger> logger = std::make_shared<Logger>();
        std::shared_ptr<AuthenticationService> authenticationService = std::make_shared<AuthenticationService>();
        std::shared_ptr<FirestoreService> firestoreService = std::make_shared<FirestoreService>(logger);
        std::shared_ptr<FunctionsService> functionsService = std::make_shared<FunctionsService>();
        std::shared_ptr<AppManager> appManager =
            std::make_shared<AppManager>(authenticationService, firestoreService, functionsService, logger);
    };
    auto graph = std::make_shared<ServiceGraph>();
    // Until the tab controller is built, the home tab's screen stands in for the tabs.
    std::unique_ptr<ViewController> tabs = StoryboardFactory::chooseParents();
    // The graph lives exactly as long as the tabs.
    QObject::connect(tabs.get(), &QObject::destroyed, [graph] {});
    return tabs;
}
