#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "BrowseCelebrities" screen; until its content is built it shows its name.
class BrowseCelebritiesViewController final : public ViewController {
    Q_OBJECT

public:
    explicit BrowseCelebritiesViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
