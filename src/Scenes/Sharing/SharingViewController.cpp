#include "Scenes/Sharing/SharingViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

SharingViewController::SharingViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* SharingViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("Sharing"));
}
