#pragma once

#include "UIComponents/Framework/ViewController.h"

// The root of the window for the whole life of the process: shows the launch screen, then the first
// real screen.
class RootViewController final : public ViewController {
    Q_OBJECT

public:
    explicit RootViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
