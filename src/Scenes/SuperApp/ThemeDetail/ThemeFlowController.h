#pragma once

#include "Models/GenerationTheme.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderViewModel.h"
#include "Scenes/ThemeInputs/ThemeEnvironment.h"
#include "UIComponents/Framework/NavigationController.h"

#include <functional>

class ThemeScreenView;

// The theme road presented over the themes home: the theme detail at the root of its own navigation
// stack, then the inputs screen and the generating screen pushed inside it. `dismissNavigation` closes
// the whole road at once.
class ThemeFlowController final : public NavigationController {
    Q_OBJECT

public:
    ThemeFlowController(const GenerationTheme& theme, ThemeEnvironment environment,
                        std::function<void()> dismissNavigation, QObject* parent = nullptr);

    const ThemeBuilderViewModel& detail() const { return *m_detail; }

    // Each time the road comes on screen the detail sends its screen event; its builder lives as long as
    // the road, so a screen laid over the road and closed again loses no picture.
    void viewWillAppear() override;

    void showPicturesSelection();
    void showGenerating();

private:
    ThemeFlowController(const GenerationTheme& theme, ThemeEnvironment environment,
                        std::function<void()> dismissNavigation, std::shared_ptr<ThemeBuilderViewModel> detail,
                        QObject* parent);

    // Whether the bar (with its back button) shows while `screen` is on top.
    void showsBar(ThemeScreenView* screen, bool barShown);

    std::shared_ptr<ThemeBuilderViewModel> m_detail;
    ThemeEnvironment m_environment;
    std::function<void()> m_dismissNavigation;
};
