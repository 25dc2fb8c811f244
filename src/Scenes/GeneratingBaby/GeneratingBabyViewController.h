#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "GeneratingBaby" screen; until its content is built it shows its name.
class GeneratingBabyViewController final : public ViewController {
    Q_OBJECT

public:
    explicit GeneratingBabyViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
