#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "Welcome" screen; until its content is built it shows its name.
class WelcomeViewController final : public ViewController {
    Q_OBJECT

public:
    explicit WelcomeViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
