/*
 * Shows guidelines with a camera and a photo library button, passes the picked picture to the
 * photo intake and then lays the main tabs over itself. A tap goes through startPick, which raises
 * m_picking; the picker's finish and cancel callbacks lower it through endPick. A finished pick
 * also puts up the loading overlay, and the intake's answers come back in faceCheckAnswered and
 * parentStored. A refused check leaves the guidelines up for another try, while the storing answer
 * brings the tabs whether or not it succeeded.
 */
#include "Scenes/UploadPicture/UploadPictureViewController.h"

#include "Extensions/UIViewControllerLoading.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Settings/SettingsStore.h"
#include "Scenes/MediaPicker/ImagePickerController.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

// The base class takes its three dependencies before the parameter is moved into the member. The
// intake is built from the member, because the parameter has been moved from by then.
UploadPictureViewController::UploadPictureViewController(Dependencies dependencies, QObject* parent)
    : MediaPickerController(dependencies.analyticsManager, dependencies.mediaPermissionsManager,
                            dependencies.pickerSource, parent)
    , m_dependencies(std::move(dependencies))
    , m_photoIntake(PhotoIntake::Dependencies::of(m_dependencies))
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
    // StackAll keeps every layer visible and only raises the current one, so the guidelines stay
    // shown beneath the tabs instead of being hidden.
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
    // The index is part of the text key, so this reads uploadPicture.guideline.0 to
    // uploadPicture.guideline.2. A further guideline needs both a higher bound and a text under
    // the next key.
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
    // The flag is written only while it is unset, so later appearances read the settings but do
    // not write them.
    if (!settings.boolValue(QLatin1String(uploadPictureAlreadyShownKey))) {
        settings.setBool(true, QLatin1String(uploadPictureAlreadyShownKey));
    }
}

void UploadPictureViewController::viewWillDisappear()
{
    // Takes the overlay down when the screen goes away before the intake has answered.
    UIViewController::hideLoading(*this);
}

void UploadPictureViewController::chooseCameraButtonTapped()
{
    startPick(ImagePickerSource::SourceType::camera, QStringLiteral("photoGuidelinesChooseCamera_button"),
              AdjustEvent::onboardingChooseCameraButton);
}

void UploadPictureViewController::choosePictureButtonTapped()
{
    startPick(ImagePickerSource::SourceType::photoLibrary, QStringLiteral("photoGuidelinesChoosePhoto_button"),
              AdjustEvent::onboardingChoosePhotoButton);
}

void UploadPictureViewController::startPick(ImagePickerSource::SourceType source, const QString& event,
                                            AdjustEvent attribution)
{
    // One pick at a time, from the tap until its picker has closed: a second click of a double click,
    // however late the first tap's handling lets it through, is no second tap.
    if (std::exchange(m_picking, true)) {
        return;
    }
    // Both reports come after the guard, so a refused second click is not counted as another
    // choice.
    m_dependencies.analyticsManager.send(event);
    m_dependencies.adjustManager.track(attribution);
    presentImagePicker(source, std::nullopt, PresentationStyle::overFullScreen);
    // Whether a picker opened is read from the chain of presented controllers. If nothing was
    // presented, `top` is still this screen, the cast below gives null and the guard is released.
    // A picker must therefore be in the chain when presentImagePicker returns for m_picking to
    // stay up.
    const ViewController* top = this;
    while (top->presentedController() != nullptr) {
        top = top->presentedController();
    }
    // Without the source nothing opened: the pick ends with the tap.
    if (qobject_cast<const ImagePickerController*>(top) == nullptr) {
        endPick();
    }
}

void UploadPictureViewController::endPick()
{
    // On a later turn, so that input handed on right after the tap's handling returned, the rest of a double
    // click, is still refused.
    Dispatch::onMain([screen = QPointer(this)] {
        // The screen may be destroyed before this turn comes; the QPointer is null then and the
        // call does nothing.
        if (screen) {
            screen->m_picking = false;
        }
    });
}

void UploadPictureViewController::imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                                                        const ImagePickerSource::Pick& info)
{
    // The overlay goes up before the picker is dismissed, so it is already there when the
    // guidelines come back into view.
    UIViewController::showLoading(*this);
    // The closure holds its own picture because `info` is only a reference and need not last until
    // the dismissal ends. The picture is handed on before the guard is released.
    picker.dismissItself([screen = QPointer(this), picture = info.originalImage] {
        if (screen) {
            screen->handlePickedPicture(picture);
            screen->endPick();
        }
    });
}

void UploadPictureViewController::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    // A cancelled pick has put up no overlay and has no picture, so releasing the guard once the
    // picker is gone is all that remains.
    picker.dismissItself([screen = QPointer(this)] {
        if (screen) {
            screen->endPick();
        }
    });
}

void UploadPictureViewController::handlePickedPicture(const Image& picked)
{
    // The intake is a member: while it runs its handlers, this screen exists. The parent is always the top
    // one, and the overlay stays up until it is stored.
    m_photoIntake.take(picked, SelectedParent::ParentSection::top,
                       {
                           .checked = [this](const PhotoIntake::Check& check) { faceCheckAnswered(check); },
                           .stored = [this](bool stored) { parentStored(stored); },
                       });
}

void UploadPictureViewController::faceCheckAnswered(const PhotoIntake::Check& check)
{
    // An accepted picture still has to be stored, so the overlay is left for parentStored to
    // remove.
    if (check.accepted) {
        return;
    }
    UIViewController::hideLoading(*this);
    // A refusal without a text just returns the user to the guidelines; no popup is shown.
    if (check.refusal) {
        UIViewController::presentPopup(*this, QvPopupViewModel::error(*check.refusal));
    }
}

void UploadPictureViewController::parentStored(bool stored)
{
    // Comes before the split on `stored`, since the accepted check left the overlay up for both
    // outcomes.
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
    // Ownership passes from the unique_ptr to the QObject parent set below; keeping both would
    // delete the tabs twice.
    ViewController* child = tabs.release();
    // This screen owns the tabs and stays their container for the rest of the run.
    child->setParent(this);
    addChild(child);
    QWidget* tabsView = child->view();
    // m_layers is created in loadView, so the view must have been loaded before this runs.
    m_layers->addWidget(tabsView);
    m_layers->setCurrentWidget(tabsView);
    tabsView->raise();
    m_mainTabs = child;
    // The steps are run by hand, in this order, once the view is in the stack and m_mainTabs is
    // set, so the tabs' appearance handlers find both in place.
    child->runAppearanceStep(AppearanceStep::willAppear);
    child->runAppearanceStep(AppearanceStep::didAppear);
}
