#pragma once

#include "UIComponents/Framework/ViewController.h"

#include <QString>

#include <functional>
#include <memory>

class WelcomeViewController;
class UploadPictureViewController;
class PushNotificationViewController;
class ChooseParentsViewController;
class BrowseCelebritiesViewController;
class HistoryViewController;
class GeneratingBabyViewController;
class SharingViewController;
class GenderSwitchViewController;

// The storyboards by name: each gives its initial controller. Screens built in code register nothing,
// so the factory makes them with their plain initialiser; a test registers one to stand in.
namespace Storyboards {

using InitialController = std::function<std::unique_ptr<ViewController>()>;

void registerInitialController(const QString& storyboardName, InitialController make);
void unregister(const QString& storyboardName);
std::unique_ptr<ViewController> instantiateInitialController(const QString& storyboardName);

} // namespace Storyboards

// The one place where the storyboard-built screens are made.
namespace StoryboardFactory {

std::unique_ptr<WelcomeViewController> welcome();
std::unique_ptr<UploadPictureViewController> uploadPicture();
std::unique_ptr<PushNotificationViewController> pushNotification();
std::unique_ptr<ChooseParentsViewController> chooseParents();
std::unique_ptr<BrowseCelebritiesViewController> browseCelebrities();
std::unique_ptr<HistoryViewController> history();
std::unique_ptr<GeneratingBabyViewController> generatingBaby();
std::unique_ptr<SharingViewController> sharing();
std::unique_ptr<GenderSwitchViewController> genderSwitch();

} // namespace StoryboardFactory
