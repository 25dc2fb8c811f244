#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderViewModel.h"

ThemeBuilderViewModel::ThemeBuilderViewModel(GenerationTheme theme, AnalyticsManager& analyticsManager)
    : m_theme(std::move(theme))
    , m_analyticsManager(analyticsManager)
{
}

void ThemeBuilderViewModel::appear()
{
    m_analyticsManager.send(QStringLiteral("theme_screen"));
    // A camera or a preview shown full screen over the road brings it on screen again: the pictures
    // chosen so far stay, and only a new road (a new card tap) starts empty.
    if (!m_themeBuilder->value()) {
        m_themeBuilder->set(ThemeBuilder::forTheme(m_theme));
    }
}
