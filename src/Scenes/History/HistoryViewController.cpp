#include "Scenes/History/HistoryViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

HistoryViewController::HistoryViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* HistoryViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("History"));
}
