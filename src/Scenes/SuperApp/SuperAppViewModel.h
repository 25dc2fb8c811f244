#pragma once

#include "App/AppManager.h"
#include "Managers/AnalyticsManager.h"
#include "Models/GenerationCategory.h"
#include "Models/GenerationTheme.h"
#include "Platform/Backend/Analytics.h"

#include <QObject>
#include <QUuid>

#include <optional>
#include <vector>

// The state of the themes home: mirrors the catalogue that AppManager publishes, groups the enabled
// themes under their categories and opens a tapped theme. Main thread only.
class SuperAppViewModel final : public QObject {
    Q_OBJECT

public:
    struct Section {
        GenerationCategory category;
        std::vector<GenerationTheme> themes;
    };

    // `analytics` is the backend analytics whose user id follows the signed-in user.
    SuperAppViewModel(AppManager& appManager, AnalyticsManager& analyticsManager, Analytics& analytics,
                      QObject* parent = nullptr);

    // Categories in published order, each with its enabled themes in published order; a category without
    // one is left out, and so is a theme whose category is not listed. Empty until both lists are known.
    std::vector<Section> sections() const;
    // A new identity each time the theme list changes by value: the list is then built anew.
    QUuid scrollViewID() const { return m_scrollViewID; }

    const std::optional<GenerationTheme>& generationThemeSelected() const { return m_generationThemeSelected; }
    void openTheme(const GenerationTheme& theme);
    // The detail has gone away.
    void clearSelection();

signals:
    void contentChanged();
    void contentRebuilt();
    void themeOpened();

private:
    void receiveCategories();
    void receiveThemes();
    // Runs at each change AppManager publishes, as a redraw would.
    void redraw();

    AppManager& m_appManager;
    AnalyticsManager& m_analyticsManager;
    Analytics& m_analytics;
    std::optional<std::vector<GenerationCategory>> m_generationCategories;
    std::optional<std::vector<GenerationTheme>> m_generationThemes;
    std::optional<GenerationTheme> m_generationThemeSelected;
    QUuid m_scrollViewID = QUuid::createUuid();
    std::optional<std::optional<QString>> m_lastSeenUserId; // outer: no redraw seen yet
};
