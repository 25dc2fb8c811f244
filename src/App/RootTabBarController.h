#pragma once

#include "UIComponents/Framework/TabBarController.h"

class AnalyticsManager;
class AppManager;
class RemoteConfigService;
class SocialManager;

// The main screen after onboarding: choose parents, themes and results, each in its own navigation
// stack. The tab bar shows only when the remote flag "tab_bar_enabled" is true.
class RootTabBarController final : public TabBarController {
    Q_OBJECT

public:
    RootTabBarController(AppManager& appManager, AnalyticsManager& analyticsManager, SocialManager& socialManager,
                         RemoteConfigService& remoteConfigService, QObject* parent = nullptr);
    RootTabBarController(AppManager& appManager, AnalyticsManager& analyticsManager, SocialManager& socialManager,
                         QObject* parent = nullptr);

    void viewDidLoad() override;

protected:
    void didSelect(const TabBarItem& item) override;

private:
    AppManager& m_appManager;
    AnalyticsManager& m_analyticsManager;
    SocialManager& m_socialManager;
    RemoteConfigService& m_remoteConfigService;
};
