/*
 * Wraps a ResultsView in a hosting controller and stretches it over its own view. The content is
 * made in viewDidLoad(), so resultsView() is null until then.
 */
#include "Scenes/Results/ResultsViewController.h"

#include "Managers/AnalyticsManager.h"
#include "Scenes/Results/ResultsView.h"
#include "UIComponents/Framework/HostingController.h"

#include <QVBoxLayout>

ResultsViewController::ResultsViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent)
    : ResultsViewController(appManager, socialManager, AnalyticsManager::shared(), parent)
{
}

ResultsViewController::ResultsViewController(AppManager& appManager, SocialManager& socialManager,
                                             AnalyticsManager& analyticsManager, QObject* parent)
    : ViewController(parent)
    , m_appManager(appManager)
    , m_socialManager(socialManager)
    , m_analyticsManager(analyticsManager)
{
}

// The cast relies on viewDidLoad() being the one place that sets m_hostingController, with a
// ResultsView as root.
ResultsView* ResultsViewController::resultsView() const
{
    return m_hostingController ? static_cast<ResultsView*>(m_hostingController->rootView()) : nullptr;
}

void ResultsViewController::viewDidLoad()
{
    // Passing *this makes this controller the presenter of the result screens that the view opens.
    m_hostingController =
        new HostingController(new ResultsView(m_appManager, m_socialManager, m_analyticsManager, *this), this);
    addChild(m_hostingController);
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hostingController->view());
}
