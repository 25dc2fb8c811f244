/*
 * Gathers the current platform's services and the shared managers into one aggregate for the theme
 * screens. The two managers passed in are kept as references, so they must outlive the result and
 * its copies.
 */
#include "Scenes/ThemeInputs/ThemeEnvironment.h"

#include "Managers/AnalyticsManager.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Platform/PlatformSet.h"
#include "UIComponents/Framework/AlertPresenter.h"
#include "UIComponents/Framework/PhotoLibraryPicker.h"

ThemeEnvironment ThemeEnvironment::standard(AppManager& appManager, SocialManager& socialManager)
{
    const auto& platform = PlatformSet::current();
    // The named initialisers have to keep the order in which the struct declares its fields. The
    // last one is a function, so each call asks the manager for the catalogue again.
    return {
        .appManager = appManager,
        .analyticsManager = AnalyticsManager::shared(),
        .socialManager = socialManager,
        .pictureCache = platform.pictureCache,
        .alerts = AlertPresenter::desktop(),
        .camera = platform.camera,
        .photoLibrary = PhotoLibraryPicker::desktop(),
        .urlOpener = platform.urlOpener,
        .celebrities = [] { return CelebritiesManager::shared().celebrities(); },
    };
}
