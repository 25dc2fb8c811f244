#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "PushNotification" screen; until its content is built it shows its name.
class PushNotificationViewController final : public ViewController {
    Q_OBJECT

public:
    explicit PushNotificationViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
