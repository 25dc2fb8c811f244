/*
 * Fills the input screens' environment from the current platform and the shared managers, keeping
 * the caller's app manager and presenter as references that must outlive the result.
 */
#include "Scenes/ThemeInputs/ThemeInputsEnvironment.h"

#include "Managers/AnalyticsManager.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Platform/PlatformSet.h"
#include "UIComponents/Framework/AlertPresenter.h"
#include "UIComponents/Framework/PhotoLibraryPicker.h"

ThemeInputsEnvironment ThemeInputsEnvironment::standard(AppManager& appManager, ViewController& presenter)
{
    const auto& platform = PlatformSet::current();
    // The catalogue is passed as a function, not a list: nothing is fetched here, and each call
    // gets what the manager holds at that moment.
    return {
        .appManager = appManager,
        .analyticsManager = AnalyticsManager::shared(),
        .presenter = presenter,
        .camera = platform.camera,
        .alerts = AlertPresenter::desktop(),
        .photoLibrary = PhotoLibraryPicker::desktop(),
        .urlOpener = platform.urlOpener,
        .celebrities = [] { return CelebritiesManager::shared().celebrities(); },
    };
}
