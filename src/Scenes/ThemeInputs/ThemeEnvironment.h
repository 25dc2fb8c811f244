#pragma once

#include "Models/Celebrity.h"

#include <functional>
#include <memory>
#include <vector>

class AlertPresenter;
class AnalyticsManager;
class AppManager;
class Camera;
class PhotoLibraryPicker;
class PictureCache;
class SocialManager;
class UrlOpener;

// What every screen of the theme road finds around it, handed down from the themes home to the detail,
// the inputs and their pickers, the generating and the result screens: the shared state, analytics and
// sharing, and the platform's pictures, alerts, camera, photo library and URL handlers. The managers
// outlive the screens.
struct ThemeEnvironment {
    using Catalogue = std::function<std::vector<Celebrity>()>;

    AppManager& appManager;
    AnalyticsManager& analyticsManager;
    SocialManager& socialManager;
    std::shared_ptr<PictureCache> pictureCache;
    std::shared_ptr<AlertPresenter> alerts;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<PhotoLibraryPicker> photoLibrary;
    std::shared_ptr<UrlOpener> urlOpener;
    // The celebrities the pickers offer.
    Catalogue celebrities;

    // The process's platform, analytics and stored celebrity catalogue.
    static ThemeEnvironment standard(AppManager& appManager, SocialManager& socialManager);
};
