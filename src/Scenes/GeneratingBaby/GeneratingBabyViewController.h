#pragma once

#include "Models/SelectedParents.h"
#include "UIComponents/Framework/ViewController.h"

// The "GeneratingBaby" screen; until its content is built it shows its name.
class GeneratingBabyViewController final : public ViewController {
    Q_OBJECT

public:
    explicit GeneratingBabyViewController(QObject* parent = nullptr);

    // The two parent pictures, set before the screen is presented.
    SelectedParents parents;

protected:
    QWidget* loadView() override;
};
