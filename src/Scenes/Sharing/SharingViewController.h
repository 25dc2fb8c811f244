#pragma once

#include "Models/GeneratedBaby.h"
#include "UIComponents/Framework/ViewController.h"

#include <optional>

// The "Sharing" screen; until its content is built it shows its name.
class SharingViewController final : public ViewController {
    Q_OBJECT

public:
    explicit SharingViewController(QObject* parent = nullptr);

    // The baby to share, set by the screen that opens this one.
    std::optional<GeneratedBaby> generatedBaby;

protected:
    QWidget* loadView() override;
};
