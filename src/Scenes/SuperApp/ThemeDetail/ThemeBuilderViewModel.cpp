#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderViewModel.h"

ThemeBuilderViewModel::ThemeBuilderViewModel(GenerationTheme theme, AnalyticsManager& analyticsManager)
    : m_theme(std::move(theme))
    , m_analyticsManager(analyticsManager)
{
}

void ThemeBuilderViewModel::appear()
{
    m_analyticsManager.send(QStringLiteral("theme_screen"));
    m_themeBuilder->set(ThemeBuilder::forTheme(m_theme));
}
