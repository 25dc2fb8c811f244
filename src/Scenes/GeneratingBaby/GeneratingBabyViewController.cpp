#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

GeneratingBabyViewController::GeneratingBabyViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* GeneratingBabyViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("GeneratingBaby"));
}
