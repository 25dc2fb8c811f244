#include "Scenes/Results/ResultsViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

ResultsViewController::ResultsViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent)
    : ViewController(parent)
    , m_appManager(appManager)
    , m_socialManager(socialManager)
{
}

QWidget* ResultsViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("Results"));
}
