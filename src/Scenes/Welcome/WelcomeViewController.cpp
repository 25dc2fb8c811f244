#include "Scenes/Welcome/WelcomeViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

WelcomeViewController::WelcomeViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* WelcomeViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("Welcome"));
}
