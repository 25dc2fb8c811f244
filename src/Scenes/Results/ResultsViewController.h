#pragma once

#include "UIComponents/Framework/ViewController.h"

class AppManager;
class SocialManager;

// The results tab: hosts the list of themed results with the shared services.
class ResultsViewController final : public ViewController {
    Q_OBJECT

public:
    ResultsViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent = nullptr);

protected:
    QWidget* loadView() override;

private:
    AppManager& m_appManager;
    SocialManager& m_socialManager;
};
