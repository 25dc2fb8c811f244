/*
 * Builds the result view for one generation, wraps it in a HostingController and returns it as a
 * plain ViewController that the caller owns. The dismiss callback is only passed on to the view,
 * not called here.
 */
#include "Scenes/SuperApp/Generating/ThemedResultScreen.h"

#include "Scenes/Results/ResultView.h"
#include "UIComponents/Framework/HostingController.h"

std::unique_ptr<ViewController> makeThemedResultScreen(const Generation& generation,
                                                       std::function<void()> dismissNavigation,
                                                       const ThemeEnvironment& environment)
{
    return std::make_unique<HostingController>(new ResultView(environment.appManager, environment.socialManager,
                                                              environment.analyticsManager, generation,
                                                              std::move(dismissNavigation)));
}
