#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "History" screen; until its content is built it shows its name.
class HistoryViewController final : public ViewController {
    Q_OBJECT

public:
    explicit HistoryViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
