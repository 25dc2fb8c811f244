#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "GenderSwitch" screen; until its content is built it shows its name.
class GenderSwitchViewController final : public ViewController {
    Q_OBJECT

public:
    explicit GenderSwitchViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
