/*
 * Mirrors the published categories and themes and tells the view how much to refresh. Each
 * notification is compared with the stored copy: a different category list emits contentChanged, a
 * different theme list emits contentRebuilt, and an equal one emits neither. The view then pulls
 * the grouped result from sections(), which is computed afresh on each call. Separately, every
 * notification also runs redraw, which passes a changed user id on to analytics.
 */
#include "Scenes/SuperApp/SuperAppViewModel.h"

SuperAppViewModel::SuperAppViewModel(AppManager& appManager, AnalyticsManager& analyticsManager, Analytics& analytics,
                                     QObject* parent)
    : QObject(parent)
    , m_appManager(appManager)
    , m_analyticsManager(analyticsManager)
    , m_analytics(analytics)
{
    // A subscriber gets the current values first, then every change.
    receiveCategories();
    receiveThemes();
    // This first run only records the user id; with nothing to compare it to, it sends nothing.
    redraw();
    connect(&appManager, &AppManager::generationCategoriesChanged, this, [this] {
        receiveCategories();
        redraw();
    });
    connect(&appManager, &AppManager::generationThemesChanged, this, [this] {
        receiveThemes();
        redraw();
    });
    connect(&appManager, &AppManager::generationsChanged, this, &SuperAppViewModel::redraw);
    connect(&appManager, &AppManager::charactersChanged, this, &SuperAppViewModel::redraw);
}

std::vector<SuperAppViewModel::Section> SuperAppViewModel::sections() const
{
    std::vector<Section> sections;
    if (!m_generationCategories || !m_generationThemes) {
        return sections;
    }
    for (const GenerationCategory& category : *m_generationCategories) {
        Section section{category, {}};
        for (const GenerationTheme& theme : *m_generationThemes) {
            // With categories A and B and themes 1 in A, 2 in B but disabled, and 3 in A, the
            // result is one section, A with 1 and 3.
            if (!theme.disabled && theme.category == category.id) {
                section.themes.push_back(theme);
            }
        }
        if (!section.themes.empty()) {
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

void SuperAppViewModel::openTheme(const GenerationTheme& theme)
{
    m_analyticsManager.send(QStringLiteral("theme_open_click"),
                            AnalyticsManager::Properties{{"theme", theme.id.toStdString()}});
    // Stored before the signal, because the receiver reads the selection back from the model.
    m_generationThemeSelected = theme;
    emit themeOpened();
}

void SuperAppViewModel::clearSelection()
{
    m_generationThemeSelected.reset();
}

void SuperAppViewModel::receiveCategories()
{
    // An equal list keeps the built content.
    if (m_appManager.generationCategories() == m_generationCategories) {
        return;
    }
    // The new list is in place before the signal, since the view calls sections() while handling
    // it.
    m_generationCategories = m_appManager.generationCategories();
    emit contentChanged();
}

void SuperAppViewModel::receiveThemes()
{
    // An equal list keeps the built content (and so the scroll position).
    if (m_appManager.generationThemes() == m_generationThemes) {
        return;
    }
    m_generationThemes = m_appManager.generationThemes();
    m_scrollViewID = QUuid::createUuid();
    emit contentRebuilt();
}

void SuperAppViewModel::redraw()
{
    const std::optional<QString>& userId = m_appManager.authenticationService().userId();
    // Going from user a to b sends b. Signing out is recorded but sends nothing, and a later
    // sign-in counts as a change and is sent, even for the same user.
    const bool changed = m_lastSeenUserId && *m_lastSeenUserId != userId;
    m_lastSeenUserId = userId;
    if (changed && userId) {
        m_analytics.setUserId(*userId);
    }
}
