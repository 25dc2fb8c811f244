#pragma once

#include "UIComponents/Framework/ViewController.h"

class Analytics;
class AlertPresenter;
class AnalyticsManager;
class AppManager;
class HostingController;
class PictureCache;
class SocialManager;
class SuperAppViewModel;

// The themes tab: hosts the themes home and hands the shared services down the theme road. A tapped
// theme opens its detail full screen over the tabs.
class SuperAppViewController final : public ViewController {
    Q_OBJECT

public:
    // With the process's analytics, picture cache and alerts.
    SuperAppViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent = nullptr);
    // `analytics` is the backend analytics whose user id follows the signed-in user.
    SuperAppViewController(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
                           Analytics& analytics, PictureCache& pictureCache, AlertPresenter& alertPresenter,
                           QObject* parent = nullptr);
    ~SuperAppViewController() override;

    // Absent until the view has loaded.
    HostingController* hostingController() const { return m_hostingController.get(); }
    SuperAppViewModel* model() const { return m_model; }

    void viewDidLoad() override;

private:
    void openSelectedTheme();
    // Ends the theme road: its screens go and the home forgets the selection.
    void closeTheme();

    AppManager& m_appManager;
    SocialManager& m_socialManager;
    AnalyticsManager& m_analyticsManager;
    Analytics& m_analytics;
    PictureCache& m_pictureCache;
    AlertPresenter& m_alertPresenter;
    std::unique_ptr<HostingController> m_hostingController; // a child controller, gone before this one
    SuperAppViewModel* m_model = nullptr;
};
