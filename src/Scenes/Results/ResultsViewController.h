#pragma once

#include "UIComponents/Framework/ViewController.h"

class AnalyticsManager;
class AppManager;
class HostingController;
class ResultsView;
class SocialManager;

// The results tab: hosts the results list, pinned to all four edges of its view.
class ResultsViewController : public ViewController {
    Q_OBJECT

public:
    // With the process's analytics.
    ResultsViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent = nullptr);
    ResultsViewController(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
                          QObject* parent = nullptr);

    HostingController* hostingController() const { return m_hostingController; }
    ResultsView* resultsView() const;

    void viewDidLoad() override;

private:
    AppManager& m_appManager;
    SocialManager& m_socialManager;
    AnalyticsManager& m_analyticsManager;
    HostingController* m_hostingController = nullptr;
};
