#pragma once

#include "UIComponents/Framework/NavigationController.h"

// A navigation stack over dark screens, with the swipe back turned off.
class LightBarNavigationController final : public NavigationController {
    Q_OBJECT

public:
    explicit LightBarNavigationController(std::unique_ptr<ViewController> root, QObject* parent = nullptr)
        : NavigationController(std::move(root), parent)
    {
        setInteractivePopGestureEnabled(false);
    }
};
