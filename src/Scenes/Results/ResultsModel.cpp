/*
 * Stores the last published generations and derives from them what the results tab shows.
 * receiveGenerations() and receiveThemes() change the state and say whether the view must refresh;
 * isEmpty() and sections() only read it. The scroll view ID is the shared signal for a full
 * rebuild.
 */
#include "Scenes/Results/ResultsModel.h"

#include <algorithm>
#include <map>

namespace {

std::size_t countOf(const std::optional<std::vector<Generation>>& generations)
{
    return generations ? generations->size() : 0;
}

} // namespace

bool ResultsModel::receiveGenerations(const std::optional<std::vector<Generation>>& generations)
{
    // A null list and an empty one are unequal, so going from one to the other counts as a change.
    if (generations == m_generations) {
        return false;
    }
    // Compared before the assignment overwrites the old list. Going from 3 to 4 entries renews the
    // ID; 3 to 3 with a new status keeps it.
    const bool grew = countOf(generations) > countOf(m_generations);
    m_generations = generations;
    if (grew) {
        m_scrollViewID = QUuid::createUuid();
    }
    return true;
}

bool ResultsModel::receiveThemes()
{
    if (!m_generations) {
        return false;
    }
    m_scrollViewID = QUuid::createUuid();
    return true;
}

bool ResultsModel::isEmpty() const
{
    return !m_generations || std::ranges::all_of(*m_generations, [](const Generation& generation) {
        return generation.status == GenerationStatus::failed;
    });
}

std::vector<ResultsModel::Section>
ResultsModel::sections(const std::optional<std::vector<GenerationTheme>>& themes) const
{
    // std::map orders the theme ids by plain text comparison.
    std::map<QString, std::vector<Generation>> groups;
    for (const Generation& generation : m_generations.value_or(std::vector<Generation>{})) {
        if (generation.status != GenerationStatus::failed) {
            groups[generation.themeId].push_back(generation);
        }
    }
    std::vector<Section> sections;
    for (auto& [themeId, generations] : groups) {
        QString title;
        if (themes) {
            const auto theme = std::ranges::find(*themes, themeId, &GenerationTheme::id);
            if (theme != themes->end()) {
                title = theme->title;
            }
        }
        // Moving is fine because groups holds copies and is dropped on return.
        sections.push_back({themeId, title, std::move(generations)});
    }
    return sections;
}
