#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

BrowseCelebritiesViewController::BrowseCelebritiesViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* BrowseCelebritiesViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("BrowseCelebrities"));
}
