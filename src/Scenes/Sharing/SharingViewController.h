#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "Sharing" screen; until its content is built it shows its name.
class SharingViewController final : public ViewController {
    Q_OBJECT

public:
    explicit SharingViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
