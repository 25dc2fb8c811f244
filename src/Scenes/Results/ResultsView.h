#pragma once

#include "Scenes/Results/ResultsModel.h"
#include "UIComponents/Framework/HostingController.h"

#include <map>
#include <optional>
#include <vector>

class AnalyticsManager;
class AppManager;
class GenerationCard;
class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class SocialManager;
class ViewController;

// The results tab's content: the user's themed generations grouped by theme, one row of cards per theme,
// or an empty state when there is nothing to show. A tap on a card opens that generation's result.
class ResultsView : public HostedView {
    Q_OBJECT

public:
    ResultsView(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
                ViewController& presenter, QWidget* parent = nullptr);

    const ResultsModel& model() const { return m_model; }
    bool showsEmptyState() const;
    // The cards shown, section by section.
    const std::vector<GenerationCard*>& cards() const { return m_cards; }
    // The section headers shown: title and count texts.
    std::vector<std::pair<QString, QString>> sectionHeaders() const;
    const std::optional<Generation>& generationSelected() const { return m_generationSelected; }

    void select(const Generation& generation);

private:
    void receiveGenerations();
    void receiveThemes();
    struct SectionView {
        QWidget* view = nullptr;
        QLabel* title = nullptr;
        QLabel* count = nullptr;
        QWidget* row = nullptr;
        QHBoxLayout* cards = nullptr;
    };

    void refresh(bool forceRebuild);
    void clearList();
    SectionView makeSectionView();
    void layOutSections(const std::vector<ResultsModel::Section>& sections);

    AppManager& m_appManager;
    SocialManager& m_socialManager;
    AnalyticsManager& m_analyticsManager;
    ViewController& m_presenter;

    ResultsModel m_model;
    std::optional<Generation> m_generationSelected;
    QUuid m_builtIdentity;

    QStackedLayout* m_stack;
    QWidget* m_emptyState;
    QWidget* m_listScroll;
    QWidget* m_list;
    QVBoxLayout* m_sectionsLayout;
    std::map<QString, SectionView> m_sectionViews;  // by theme id
    std::map<QString, GenerationCard*> m_cardsById; // by generation id
    std::vector<GenerationCard*> m_cards;
    std::vector<std::pair<QString, QString>> m_headers;
};
