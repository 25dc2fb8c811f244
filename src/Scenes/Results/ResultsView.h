#pragma once

#include "Scenes/Results/ResultsModel.h"
#include "UIComponents/Framework/HostingController.h"
#include "UIComponents/LazyStack/LazyStack.h"

#include <optional>
#include <vector>

class AnalyticsManager;
class AppManager;
class GenerationCard;
class QLabel;
class QScrollArea;
class QStackedLayout;
class SocialManager;
class ViewController;

// The results tab's content: the user's themed generations grouped by theme, one row of cards per theme,
// or an empty state when there is nothing to show. Sections and cards are made as they scroll into view.
// A tap on a card opens that generation's result.
class ResultsView : public HostedView {
    Q_OBJECT

public:
    class Section;

    ResultsView(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
                ViewController& presenter, QWidget* parent = nullptr);

    const ResultsModel& model() const { return m_model; }
    bool showsEmptyState() const;
    // The sections made so far, in list order.
    std::vector<Section*> sections() const;
    // The cards made so far, section by section.
    std::vector<GenerationCard*> cards() const;
    // The made sections' headers: title and count texts.
    std::vector<std::pair<QString, QString>> sectionHeaders() const;
    const std::optional<Generation>& generationSelected() const { return m_generationSelected; }

    void select(const Generation& generation);

private:
    void receiveGenerations();
    void receiveThemes();
    void refresh(bool forceRebuild);
    // A new identity: every section and card anew.
    void rebuildList();
    std::vector<LazyStack::Item> sectionItems() const;

    AppManager& m_appManager;
    SocialManager& m_socialManager;
    AnalyticsManager& m_analyticsManager;
    ViewController& m_presenter;

    ResultsModel m_model;
    std::optional<Generation> m_generationSelected;
    QUuid m_builtIdentity;
    std::vector<ResultsModel::Section> m_shown;

    QStackedLayout* m_stack;
    QWidget* m_emptyState;
    QScrollArea* m_listScroll;
    LazyStack* m_list = nullptr; // the scroll view's content
};

// One theme's header (its title over its count) right above its row of cards.
class ResultsView::Section final : public QWidget {

public:
    static constexpr int headerSpacing = 6; // the stacks' default spacing

    Section(const ResultsModel::Section& section, ResultsView& results, QWidget* parent);

    // The same theme's section in a newer list: cards of kept generations stay.
    void setSection(const ResultsModel::Section& section);
    // Known before the section is made.
    static int extent();

    QLabel* title() const { return m_title; }
    QLabel* count() const { return m_count; }
    QScrollArea* row() const { return m_row; }
    LazyStack* cards() const { return m_cards; }

private:
    ResultsView& m_results;
    std::vector<Generation> m_generations;
    QLabel* m_title;
    QLabel* m_count;
    QScrollArea* m_row;
    LazyStack* m_cards;
};
