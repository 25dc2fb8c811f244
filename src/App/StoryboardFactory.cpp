#include "App/StoryboardFactory.h"

#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"
#include "Scenes/ChooseParents/ChooseParentsViewController.h"
#include "Scenes/GenderSwitch/GenderSwitchViewController.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/History/HistoryViewController.h"
#include "Scenes/PushNotification/PushNotificationViewController.h"
#include "Scenes/Sharing/SharingViewController.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"

#include <QHash>

namespace {

QHash<QString, Storyboards::InitialController>& registry()
{
    static QHash<QString, Storyboards::InitialController> storyboards;
    return storyboards;
}

// The storyboard's initial controller when it is of the expected class, else a new one made in code.
template <class Controller> std::unique_ptr<Controller> make(const QString& storyboardName)
{
    std::unique_ptr<ViewController> initial = Storyboards::instantiateInitialController(storyboardName);
    if (auto* expected = qobject_cast<Controller*>(initial.get())) {
        initial.release();
        return std::unique_ptr<Controller>(expected);
    }
    return std::make_unique<Controller>();
}

} // namespace

namespace Storyboards {

void registerInitialController(const QString& storyboardName, InitialController make)
{
    registry().insert(storyboardName, std::move(make));
}

void unregister(const QString& storyboardName)
{
    registry().remove(storyboardName);
}

std::unique_ptr<ViewController> instantiateInitialController(const QString& storyboardName)
{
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
    return make<UploadPictureViewController>(QStringLiteral("UploadPicture"));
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
