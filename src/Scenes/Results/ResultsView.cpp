#include "Scenes/Results/ResultsView.h"

#include "App/AppManager.h"
#include "Managers/AnalyticsManager.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/Results/GenerationCard.h"
#include "Scenes/Results/ResultView.h"
#include "Scenes/ThemeInputs/ThemeStyle.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Styles/LinearGradient.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace {

QScrollArea* makeScrollArea(QWidget* parent, Qt::Orientation orientation)
{
    QScrollArea* scroll = ThemeStyle::makeScrollArea(parent);
    if (orientation == Qt::Horizontal) {
        scroll->setFixedHeight(GenerationCard::side);
    }
    return scroll;
}

// Detaches every item of `layout` and deletes the spacers; the widgets stay where they are.
void detachItems(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item;
    }
}

QString photoCount(std::size_t count)
{
    return localized(QStringLiteral("%lld photos"), static_cast<long long>(count));
}

} // namespace

ResultsView::ResultsView(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
                         ViewController& presenter, QWidget* parent)
    : HostedView(parent)
    , m_appManager(appManager)
    , m_socialManager(socialManager)
    , m_analyticsManager(analyticsManager)
    , m_presenter(presenter)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppStyle::nightBackground());
    setPalette(palette);
    m_stack = new QStackedLayout(this);

    m_emptyState = new QWidget(this);
    auto* empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(20);
    empty->addStretch();
    auto* placeholder = new QvImageView(m_emptyState);
    placeholder->setImage(AssetCatalog::named(QStringLiteral("results_placeholder")));
    placeholder->setFixedSize(150, 150);
    empty->addWidget(placeholder, 0, Qt::AlignHCenter);
    QLabel* noResults = ThemeStyle::makeLabel(localized(QStringLiteral("No results yet")),
                                              QStringLiteral("Fredoka-SemiBold"), 30, m_emptyState);
    // The accent gradient fills the heading's text.
    AppStyle::setTextColor(*noResults, LinearGradient::style(GradientStyle::accent));
    empty->addWidget(noResults, 0, Qt::AlignHCenter);
    QLabel* hint = ThemeStyle::makeLabel(localized(QStringLiteral("Your AI-generated images will appear here")),
                                         QStringLiteral("Fredoka-Regular"), 24, m_emptyState);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    empty->addWidget(hint);
    empty->addStretch();
    m_stack->addWidget(m_emptyState);

    QScrollArea* scroll = makeScrollArea(this, Qt::Vertical);
    m_listScroll = scroll;
    m_list = new QWidget(scroll);
    m_sectionsLayout = new QVBoxLayout(m_list);
    m_sectionsLayout->setSpacing(20);
    m_sectionsLayout->setContentsMargins(0, 100, 0, 120);
    scroll->setWidget(m_list);
    m_stack->addWidget(scroll);

    // The current values first, then every change.
    connect(&m_appManager, &AppManager::generationsChanged, this, &ResultsView::receiveGenerations);
    connect(&m_appManager, &AppManager::generationThemesChanged, this, &ResultsView::receiveThemes);
    m_model.receiveGenerations(m_appManager.generations());
    refresh(true);
}

bool ResultsView::showsEmptyState() const
{
    return m_stack->currentWidget() == m_emptyState;
}

std::vector<std::pair<QString, QString>> ResultsView::sectionHeaders() const
{
    return m_headers;
}

void ResultsView::receiveGenerations()
{
    if (m_model.receiveGenerations(m_appManager.generations())) {
        refresh(false);
    }
}

void ResultsView::receiveThemes()
{
    if (m_model.receiveThemes()) {
        refresh(false);
    }
}

void ResultsView::refresh(bool forceRebuild)
{
    if (m_model.isEmpty()) {
        m_stack->setCurrentWidget(m_emptyState);
        return;
    }
    m_stack->setCurrentWidget(m_listScroll);
    // A new identity builds every section and card anew; any other change updates the list in place.
    if (forceRebuild || m_model.scrollViewID() != m_builtIdentity) {
        m_builtIdentity = m_model.scrollViewID();
        clearList();
    }
    layOutSections(m_model.sections(m_appManager.generationThemes()));
}

void ResultsView::clearList()
{
    for (auto& [themeId, section] : m_sectionViews) {
        delete section.view;
    }
    m_sectionViews.clear();
    m_cardsById.clear();
}

ResultsView::SectionView ResultsView::makeSectionView()
{
    SectionView section;
    section.view = new QWidget(m_list);
    // Never taller than its header and its row, so the header stays right above its cards however much room
    // the list has.
    section.view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(section.view);
    column->setContentsMargins(0, 0, 0, 0);
    section.title = ThemeStyle::makeLabel({}, QStringLiteral("Fredoka-Medium"), 22, section.view);
    section.title->setContentsMargins(20, 0, 0, 0);
    column->addWidget(section.title);
    section.count = ThemeStyle::makeLabel({}, QStringLiteral("Fredoka-Regular"), 14, section.view);
    section.count->setContentsMargins(20, 0, 0, 0);
    column->addWidget(section.count);
    QScrollArea* rowScroll = makeScrollArea(section.view, Qt::Horizontal);
    section.row = new QWidget(rowScroll);
    section.cards = new QHBoxLayout(section.row);
    section.cards->setSpacing(15);
    section.cards->setContentsMargins(20, 0, 20, 0);
    rowScroll->setWidget(section.row);
    column->addWidget(rowScroll);
    return section;
}

void ResultsView::layOutSections(const std::vector<ResultsModel::Section>& sections)
{
    // Sections and cards already built are kept by theme and generation id and take the new versions.
    auto oldSections = std::exchange(m_sectionViews, {});
    auto oldCards = std::exchange(m_cardsById, {});
    detachItems(m_sectionsLayout);
    m_cards.clear();
    m_headers.clear();
    for (const auto& section : sections) {
        auto kept = oldSections.extract(section.themeId);
        SectionView view = kept ? kept.mapped() : makeSectionView();
        const QString count = photoCount(section.generations.size());
        view.title->setText(section.title);
        view.count->setText(count);
        m_headers.emplace_back(section.title, count);
        detachItems(view.cards);
        for (const Generation& generation : section.generations) {
            auto keptCard = oldCards.extract(generation.id);
            GenerationCard* card = keptCard ? keptCard.mapped() : nullptr;
            if (card) {
                card->setGeneration(generation);
            } else {
                card = new GenerationCard(generation, view.row);
                connect(card, &QAbstractButton::clicked, this, [this, card] { select(card->generation()); });
            }
            view.cards->addWidget(card); // takes a card over from another section's row
            m_cards.push_back(card);
            m_cardsById.emplace(generation.id, card);
        }
        view.cards->addStretch();
        m_sectionsLayout->addWidget(view.view);
        m_sectionViews.emplace(section.themeId, view);
    }
    m_sectionsLayout->addStretch();
    for (auto& [id, card] : oldCards) {
        delete card;
    }
    for (auto& [themeId, section] : oldSections) {
        delete section.view;
    }
}

void ResultsView::select(const Generation& generation)
{
    // A second tap before the result screen covers the list opens nothing more.
    if (m_generationSelected) {
        return;
    }
    m_analyticsManager.send(QStringLiteral("result_open_click"),
                            AnalyticsManager::Properties{{"theme", generation.themeId.toStdString()}});
    m_generationSelected = generation;
    auto* result = new ResultView(m_appManager, m_socialManager, m_analyticsManager, generation, {});
    auto host = std::make_unique<HostingController>(result);
    connect(host.get(), &QObject::destroyed, this, [self = QPointer(this)] {
        if (self) {
            self->m_generationSelected.reset();
        }
    });
    m_presenter.present(std::move(host), ViewController::PresentationStyle::fullScreen);
}
