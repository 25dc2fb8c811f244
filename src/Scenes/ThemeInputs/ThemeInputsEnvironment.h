#pragma once

#include "Scenes/ThemeInputs/CelebritiesView.h"

#include <memory>

class AlertPresenter;
class AnalyticsManager;
class AppManager;
class Camera;
class PhotoLibraryPicker;
class UrlOpener;
class ViewController;

// What the theme input screens need from around them: the shared state, analytics, the controller that
// presents their sheets and covers, and the platform's camera, photo library, alerts and URL handlers.
struct ThemeInputsEnvironment {
    AppManager& appManager;
    AnalyticsManager& analyticsManager;
    ViewController& presenter;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<AlertPresenter> alerts;
    std::shared_ptr<PhotoLibraryPicker> photoLibrary;
    std::shared_ptr<UrlOpener> urlOpener;
    CelebritiesView::Catalogue celebrities;

    // The process's platform, analytics and stored celebrity catalogue.
    static ThemeInputsEnvironment standard(AppManager& appManager, ViewController& presenter);
};
