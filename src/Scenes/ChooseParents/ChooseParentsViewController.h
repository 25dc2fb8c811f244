#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "ChooseParents" screen; until its content is built it shows its name.
class ChooseParentsViewController final : public ViewController {
    Q_OBJECT

public:
    explicit ChooseParentsViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
