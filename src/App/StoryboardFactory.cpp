/*
 * Makes the app's screens, letting a controller registered under a storyboard name take the place
 * of the one built in code. Each factory function hands its name to make, which asks the registry
 * first and falls back to constructing the screen itself. The registry is one table shared by the
 * whole process, so a registration affects only the screens made after it and lasts until it is
 * removed or replaced. The caller owns the controller it gets back.
 */
#include "App/StoryboardFactory.h"

#include "App/RootViewController.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"
#include "Scenes/ChooseParents/ChooseParentsViewController.h"
#include "Scenes/GenderSwitch/GenderSwitchViewController.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/History/HistoryViewController.h"
#include "Scenes/MediaPicker/DesktopImagePickerSource.h"
#include "Scenes/MediaPicker/MediaPermissionsManager.h"
#include "Scenes/PushNotification/PushNotificationViewController.h"
#include "Scenes/Sharing/SharingViewController.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"
#include "Services/RemoteConfigService.h"

#include <QHash>

namespace {

// The table lives inside the function so that it is built on first use; code that registers during
// static initialisation therefore finds it ready.
QHash<QString, Storyboards::InitialController>& registry()
{
    static QHash<QString, Storyboards::InitialController> storyboards;
    return storyboards;
}

// The storyboard's initial controller when it is of the expected class, else a new one made in code by
// `makeNew`.
template <class Controller, class MakeNew>
std::unique_ptr<Controller> make(const QString& storyboardName, const MakeNew& makeNew)
{
    // Null here covers an unknown name, an empty maker and a maker that returned null; the cast
    // below then gives null too, and the screen is made in code.
    std::unique_ptr<ViewController> initial = Storyboards::instantiateInitialController(storyboardName);
    if (auto* expected = qobject_cast<Controller*>(initial.get())) {
        // Ownership moves to the typed pointer; without the release both pointers would delete the
        // same controller.
        initial.release();
        return std::unique_ptr<Controller>(expected);
    }
    return makeNew();
}

// A new one with its plain initialiser.
template <class Controller> std::unique_ptr<Controller> make(const QString& storyboardName)
{
    return make<Controller>(storyboardName, [] { return std::make_unique<Controller>(); });
}

// The picture-upload screen over the process's managers; the tabs it shows get a service graph of their own.
std::unique_ptr<UploadPictureViewController> newUploadPicture()
{
    // Designated initialisers must follow the order in which Dependencies declares its fields. The
    // face verification manager and the functions service are made new for each screen, while the
    // other objects come from their shared instances. makeMainTabs is handed over as a function,
    // so no tabs are built here.
    return std::make_unique<UploadPictureViewController>(UploadPictureViewController::Dependencies{
        .parentsManager = ParentsManager::shared(),
        .userDefaultsManager = UserDefaultsManager::shared(),
        .adjustManager = AdjustManager::shared(),
        .remoteConfigService = RemoteConfigService::shared(),
        .analyticsManager = AnalyticsManager::shared(),
        .mediaPermissionsManager = MediaPermissionsManager::shared(),
        .babyGenerationManager = BabyGenerationManager::shared(),
        .pickerSource = DesktopImagePickerSource::shared(),
        .faceVerificationManager = FaceVerificationManager(),
        .functionsService = FunctionsService(),
        .makeMainTabs = RootViewController::makeMainTabs,
    });
}

} // namespace

namespace Storyboards {

void registerInitialController(const QString& storyboardName, InitialController make)
{
    // A second registration under the same name replaces the first.
    registry().insert(storyboardName, std::move(make));
}

void unregister(const QString& storyboardName)
{
    registry().remove(storyboardName);
}

std::unique_ptr<ViewController> instantiateInitialController(const QString& storyboardName)
{
    // The end check must come before the dereference, and an empty function counts as unregistered
    // because calling it would throw.
    const auto found = registry().constFind(storyboardName);
    return found == registry().constEnd() || !*found ? nullptr : (*found)();
}

} // namespace Storyboards

namespace StoryboardFactory {

std::unique_ptr<WelcomeViewController> welcome()
{
    return make<WelcomeViewController>(QStringLiteral("Welcome"));
}

std::unique_ptr<UploadPictureViewController> uploadPicture()
{
    // This screen needs its dependencies, so it passes its own maker instead of relying on a
    // default constructor.
    return make<UploadPictureViewController>(QStringLiteral("UploadPicture"), newUploadPicture);
}

std::unique_ptr<PushNotificationViewController> pushNotification()
{
    return make<PushNotificationViewController>(QStringLiteral("PushNotification"));
}

std::unique_ptr<ChooseParentsViewController> chooseParents()
{
    return make<ChooseParentsViewController>(QStringLiteral("ChooseParents"));
}

std::unique_ptr<BrowseCelebritiesViewController> browseCelebrities()
{
    return make<BrowseCelebritiesViewController>(QStringLiteral("BrowseCelebrities"));
}

std::unique_ptr<HistoryViewController> history()
{
    return make<HistoryViewController>(QStringLiteral("History"));
}

std::unique_ptr<GeneratingBabyViewController> generatingBaby()
{
    return make<GeneratingBabyViewController>(QStringLiteral("GeneratingBaby"));
}

std::unique_ptr<SharingViewController> sharing()
{
    return make<SharingViewController>(QStringLiteral("Sharing"));
}

std::unique_ptr<GenderSwitchViewController> genderSwitch()
{
    return make<GenderSwitchViewController>(QStringLiteral("GenderSwitch"));
}

} // namespace StoryboardFactory
