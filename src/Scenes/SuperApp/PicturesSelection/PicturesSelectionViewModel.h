#pragma once

#include "Managers/AnalyticsManager.h"
#include "Models/GenerationTheme.h"
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"
#include "UIComponents/Framework/AlertPresenter.h"

#include <functional>
#include <memory>
#include <vector>

// The theme inputs screen's logic: one slot per input of the theme, and "Generate", which goes on only
// when every slot holds a picture and otherwise explains what is missing.
class PicturesSelectionViewModel {
public:
    struct Slot {
        std::size_t index;
        InputType inputType;
    };

    PicturesSelectionViewModel(GenerationTheme theme, std::shared_ptr<ThemeBuilderBinding> themeBuilder,
                               AnalyticsManager& analyticsManager);

    const GenerationTheme& theme() const { return m_theme; }
    const std::shared_ptr<ThemeBuilderBinding>& themeBuilder() const { return m_themeBuilder; }
    // Slot i works on pair i of the builder.
    std::vector<Slot> inputSlots() const;

    // Sends "theme_continue_button", then "input_theme_screen".
    void appear();

    // Whether every slot of the builder holds a picture (in memory or at an address). No builder counts as
    // complete only for a theme that needs nothing.
    bool hasAllInputs() const;
    static Alert inputMissingAlert();

private:
    GenerationTheme m_theme;
    std::shared_ptr<ThemeBuilderBinding> m_themeBuilder;
    AnalyticsManager& m_analyticsManager;
};
