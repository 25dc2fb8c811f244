/*
 * Finds the screen the user is looking at by walking down from a root controller, and decides from
 * it whether an ad may appear. Each pass of the walk goes one level deeper until a controller has
 * nothing further to show.
 */
#include "App/TopScreen.h"

#include "App/RootViewController.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

ViewController* topViewController(ViewController* root)
{
    ViewController* top = root;
    while (top != nullptr) {
        // Presented screens are checked first because they cover whatever the container beneath
        // them shows.
        if (ViewController* presented = top->presentedController()) {
            top = presented;
        } else if (auto* navigation = qobject_cast<NavigationController*>(top)) {
            // A container that answers null here ends the loop, and the result is null, which the
            // ad check accepts.
            top = navigation->topViewController();
        } else if (auto* tabs = qobject_cast<TabBarController*>(top)) {
            top = tabs->selectedViewController();
        } else if (auto* launchRoot = qobject_cast<RootViewController*>(top);
                   launchRoot && launchRoot->currentChild()) {
            top = launchRoot->currentChild();
        } else {
            return top;
        }
    }
    return top;
}

bool topScreenAcceptsAd(ViewController* root)
{
    ViewController* top = topViewController(root);
    return top == nullptr || (qobject_cast<GeneratingBabyViewController*>(top) == nullptr &&
                              qobject_cast<WelcomeViewController*>(top) == nullptr);
}
