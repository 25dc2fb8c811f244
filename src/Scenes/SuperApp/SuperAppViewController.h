#pragma once

#include "UIComponents/Framework/ViewController.h"

class AppManager;
class SocialManager;

// The themes tab: hosts the themes home with the shared services.
class SuperAppViewController final : public ViewController {
    Q_OBJECT

public:
    SuperAppViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent = nullptr);

protected:
    QWidget* loadView() override;

private:
    AppManager& m_appManager;
    SocialManager& m_socialManager;
};
