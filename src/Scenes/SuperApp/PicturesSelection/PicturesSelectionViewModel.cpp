/*
 * Answers the screen's questions from two sources: the theme decides which slots there are, the
 * builder how far they are filled. The builder is read through the shared binding at the time of
 * the call, so hasAllInputs reflects the pictures picked so far.
 */
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionViewModel.h"

#include "Platform/Foundation/Localization.h"

#include <algorithm>

PicturesSelectionViewModel::PicturesSelectionViewModel(GenerationTheme theme,
                                                       std::shared_ptr<ThemeBuilderBinding> themeBuilder,
                                                       AnalyticsManager& analyticsManager)
    : m_theme(std::move(theme))
    , m_themeBuilder(std::move(themeBuilder))
    , m_analyticsManager(analyticsManager)
{
}

std::vector<PicturesSelectionViewModel::Slot> PicturesSelectionViewModel::inputSlots() const
{
    std::vector<Slot> inputSlots;
    for (std::size_t index = 0; index < m_theme.inputTypes.size(); ++index) {
        // The position is kept with the type because types may repeat: a theme asking for the same
        // type twice gets slots 0 and 1, which differ only by index.
        inputSlots.push_back({index, m_theme.inputTypes[index]});
    }
    return inputSlots;
}

void PicturesSelectionViewModel::appear()
{
    m_analyticsManager.send(QStringLiteral("theme_continue_button"));
    m_analyticsManager.send(QStringLiteral("input_theme_screen"));
}

bool PicturesSelectionViewModel::hasAllInputs() const
{
    const std::optional<ThemeBuilder>& builder = m_themeBuilder->value();
    if (!builder) {
        return m_theme.inputTypes.empty();
    }
    // This goes through the builder's slots, not the theme's inputs, and an empty list passes.
    return std::ranges::all_of(builder->inputImageItems, [](const ThemeInputSlot& slot) {
        return slot.item && (slot.item->uiImage || slot.item->remoteImageUrl);
    });
}

// Only builds the alert; showing it is left to the caller.
Alert PicturesSelectionViewModel::inputMissingAlert()
{
    return Alert{.title = localized(QStringLiteral("Input missing")),
                 .message = localized(QStringLiteral("Add all inputs for your theme")),
                 .actions = {{.title = localized(QStringLiteral("Ok")), .role = AlertAction::Role::cancel}}};
}
