#pragma once

#include "Models/Generation.h"
#include "Models/GenerationTheme.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// The state of the results tab: the user's themed generations as last published and the identity of
// the list, which changes whenever the list must be built anew (more generations, or new theme titles).
class ResultsModel {
public:
    struct Section {
        QString themeId;
        QString title; // the theme's title, empty when the theme is not known
        std::vector<Generation> generations;
    };

    const std::optional<std::vector<Generation>>& generations() const { return m_generations; }
    QUuid scrollViewID() const { return m_scrollViewID; }

    // A new published list. Answers whether anything changed.
    bool receiveGenerations(const std::optional<std::vector<Generation>>& generations);
    // The theme list was published. Answers whether the list was given a new identity.
    bool receiveThemes();

    // Whether the tab shows its empty state: nothing published yet, or only failed generations.
    bool isEmpty() const;
    // The generations that did not fail, by theme id in ascending order of the ids; inside a section in
    // published order.
    std::vector<Section> sections(const std::optional<std::vector<GenerationTheme>>& themes) const;

private:
    std::optional<std::vector<Generation>> m_generations;
    QUuid m_scrollViewID = QUuid::createUuid();
};
