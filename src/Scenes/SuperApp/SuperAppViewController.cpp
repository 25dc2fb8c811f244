#include "Scenes/SuperApp/SuperAppViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

SuperAppViewController::SuperAppViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent)
    : ViewController(parent)
    , m_appManager(appManager)
    , m_socialManager(socialManager)
{
}

QWidget* SuperAppViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("Themes"));
}
