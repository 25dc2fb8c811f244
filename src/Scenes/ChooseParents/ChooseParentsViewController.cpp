#include "Scenes/ChooseParents/ChooseParentsViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

ChooseParentsViewController::ChooseParentsViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* ChooseParentsViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("ChooseParents"));
}
