#include "Scenes/GenderSwitch/GenderSwitchViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

GenderSwitchViewController::GenderSwitchViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* GenderSwitchViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("GenderSwitch"));
}
