#pragma once

#include "Scenes/ThemeInputs/ThemeEnvironment.h"
#include "UIComponents/Framework/ViewController.h"

class Analytics;
class HostingController;
class SuperAppViewModel;

// The themes tab: hosts the themes home and hands the shared services down the theme road. A tapped
// theme opens its detail full screen over the tabs.
class SuperAppViewController final : public ViewController {
    Q_OBJECT

public:
    // With the process's analytics and platform.
    SuperAppViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent = nullptr);
    // `analytics` is the backend analytics whose user id follows the signed-in user.
    SuperAppViewController(ThemeEnvironment environment, Analytics& analytics, QObject* parent = nullptr);
    ~SuperAppViewController() override;

    // Absent until the view has loaded.
    HostingController* hostingController() const { return m_hostingController.get(); }
    SuperAppViewModel* model() const { return m_model; }

    void viewDidLoad() override;

private:
    void openSelectedTheme();
    // Ends the theme road: its screens go and the home forgets the selection.
    void closeTheme();

    ThemeEnvironment m_environment;
    Analytics& m_analytics;
    std::unique_ptr<HostingController> m_hostingController; // a child controller, gone before this one
    SuperAppViewModel* m_model = nullptr;
};
