#pragma once

class AlertPresenter;
class AnalyticsManager;
class AppManager;
class PictureCache;
class SocialManager;

// What every screen of the theme road finds around it: the shared services, handed down from the themes
// home to the detail, the inputs, the generating and the result screens. All outlive the screens.
struct ThemeEnvironment {
    AppManager& appManager;
    AnalyticsManager& analyticsManager;
    SocialManager& socialManager;
    PictureCache& pictureCache;
    AlertPresenter& alertPresenter;
};
