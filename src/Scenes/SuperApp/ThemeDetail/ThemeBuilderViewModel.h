#pragma once

#include "Managers/AnalyticsManager.h"
#include "Models/GenerationTheme.h"
#include "Scenes/SuperApp/ThemeAddress.h"
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"

#include <QUrl>

#include <memory>
#include <optional>

// The theme detail's state: the theme shown and the builder its inputs are gathered in, made at the first
// appearance and kept for the whole presentation of the theme road.
class ThemeBuilderViewModel {
public:
    ThemeBuilderViewModel(GenerationTheme theme, AnalyticsManager& analyticsManager);

    const GenerationTheme& theme() const { return m_theme; }
    const std::shared_ptr<ThemeBuilderBinding>& themeBuilder() const { return m_themeBuilder; }

    // Sends "theme_screen"; the first appearance starts a builder with every slot empty.
    void appear();

    std::optional<QUrl> coverUrl() const { return ThemeAddress::first(m_theme.coverImgUrls); }
    std::optional<QUrl> inputCoverUrl() const { return ThemeAddress::first(m_theme.coverInputImgUrls); }

private:
    GenerationTheme m_theme;
    AnalyticsManager& m_analyticsManager;
    std::shared_ptr<ThemeBuilderBinding> m_themeBuilder = std::make_shared<ThemeBuilderBinding>();
};
