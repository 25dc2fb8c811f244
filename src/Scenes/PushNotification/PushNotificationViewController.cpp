#include "Scenes/PushNotification/PushNotificationViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

PushNotificationViewController::PushNotificationViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* PushNotificationViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("PushNotification"));
}
