/*
 * Shows the model's sections as a list of card rows, or an empty page. A change signal from the
 * app manager goes through the model to refresh(), which picks the page, stores the sections in
 * m_shown and then either rebuilds the list or updates it in place. The list and each row make
 * their widgets through callbacks that look data up by index, so m_shown and a section's
 * m_generations must be replaced before the matching setItems() call. A card tap ends in select(),
 * which presents the result full screen and ignores further taps until that screen's host is
 * destroyed.
 */
#include "Scenes/Results/ResultsView.h"

#include "App/AppManager.h"
#include "Managers/AnalyticsManager.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/Results/GenerationCard.h"
#include "Scenes/Results/ResultView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Styles/LinearGradient.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString countFontName = QStringLiteral("Fredoka-Regular");
constexpr double countPointSize = 14;

QString photoCount(std::size_t count)
{
    return localized(QStringLiteral("%lld photos"), static_cast<long long>(count));
}

// Items keep the order of the generations, so an item's index is also the index into the section's
// m_generations. The generation's id identifies the card across updates.
std::vector<LazyStack::Item> cardItems(const std::vector<Generation>& generations)
{
    std::vector<LazyStack::Item> items;
    for (const Generation& generation : generations) {
        items.push_back({generation.id, GenerationCard::side});
    }
    return items;
}

} // namespace

ResultsView::Section::Section(const ResultsModel::Section& section, ResultsView& results, QWidget* parent)
    : QWidget(parent)
    , m_results(results)
    , m_title(ThemeStyle::makeSectionTitle({}, this))
    , m_count(ThemeStyle::makeLabel({}, countFontName, countPointSize, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headerSpacing);
    m_count->setFixedHeight(ThemeStyle::lineHeight(countFontName, countPointSize));
    m_count->setContentsMargins(m_title->contentsMargins()); // in line with the title
    column->addWidget(m_title);
    column->addWidget(m_count);
    // Both callbacks capture this and read m_generations when they run, so a card made or updated
    // later gets the data of the latest setSection().
    const ThemeStyle::CardRow row = ThemeStyle::makeCardRow(
        this, GenerationCard::side,
        [this](std::size_t index, LazyStack& cards) {
            auto* card = new GenerationCard(m_generations[index], &cards);
            // The generation is read from the card at the moment of the tap, so a card that was
            // given another generation since it was made opens the current one.
            connect(card, &QAbstractButton::clicked, &m_results,
                    [results = &m_results, card] { results->select(card->generation()); });
            return card;
        },
        [this](QWidget* card, std::size_t index) {
            // The cast holds because the callback above puts nothing but GenerationCard widgets
            // into this row.
            static_cast<GenerationCard*>(card)->setGeneration(m_generations[index]);
        });
    m_row = row.scrollArea;
    m_cards = row.cards;
    column->addWidget(m_row);
    // Comes last because it fills the labels and m_cards, which must exist by then.
    setSection(section);
}

void ResultsView::Section::setSection(const ResultsModel::Section& section)
{
    // Replaced before setItems(), whose callbacks index into it; with the old list, a longer row
    // would be read past its end.
    m_generations = section.generations;
    m_title->setText(section.title);
    m_count->setText(photoCount(m_generations.size()));
    m_cards->setItems(cardItems(m_generations));
}

// Adds up the constructor's column: title, gap, count, gap, cards, with no outer margins. A change
// to that layout must be repeated here, because the list places sections by this number before
// they exist.
int ResultsView::Section::extent()
{
    return ThemeStyle::sectionTitleHeight() + headerSpacing + ThemeStyle::lineHeight(countFontName, countPointSize) +
           headerSpacing + GenerationCard::side;
}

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

    m_listScroll = ThemeStyle::makeScrollArea(this);
    m_stack->addWidget(m_listScroll);

    // The current values first, then every change.
    connect(&m_appManager, &AppManager::generationsChanged, this, &ResultsView::receiveGenerations);
    connect(&m_appManager, &AppManager::generationThemesChanged, this, &ResultsView::receiveThemes);
    // The answer is ignored: a list not yet published equals the model's initial null and gives
    // false, yet a first page still has to be chosen.
    m_model.receiveGenerations(m_appManager.generations());
    refresh(true);
}

bool ResultsView::showsEmptyState() const
{
    return m_stack->currentWidget() == m_emptyState;
}

std::vector<ResultsView::Section*> ResultsView::sections() const
{
    std::vector<Section*> sections;
    // m_list stays null until the first non-empty refresh, and widgetAt() gives null for a section
    // not made yet, so both are skipped.
    for (std::size_t index = 0; m_list != nullptr && index < m_list->count(); ++index) {
        if (auto* section = static_cast<Section*>(m_list->widgetAt(index))) {
            sections.push_back(section);
        }
    }
    return sections;
}

std::vector<GenerationCard*> ResultsView::cards() const
{
    std::vector<GenerationCard*> cards;
    for (const Section* section : sections()) {
        // Goes through made sections only, and within them skips cards that are not made yet.
        for (std::size_t index = 0; index < section->cards()->count(); ++index) {
            if (auto* card = static_cast<GenerationCard*>(section->cards()->widgetAt(index))) {
                cards.push_back(card);
            }
        }
    }
    return cards;
}

std::vector<std::pair<QString, QString>> ResultsView::sectionHeaders() const
{
    std::vector<std::pair<QString, QString>> headers;
    for (const Section* section : sections()) {
        headers.emplace_back(section->title()->text(), section->count()->text());
    }
    return headers;
}

// An unchanged list stops here, so a repeated signal leaves the widgets alone.
void ResultsView::receiveGenerations()
{
    if (m_model.receiveGenerations(m_appManager.generations())) {
        refresh(false);
    }
}

// Until generations are published the model answers false and nothing is redrawn; the titles are
// then read by the refresh that the first generations cause.
void ResultsView::receiveThemes()
{
    if (m_model.receiveThemes()) {
        refresh(false);
    }
}

void ResultsView::refresh(bool forceRebuild)
{
    // Returns before m_shown and m_list are touched, so an earlier list stays alive behind the
    // empty page and sections() still reports it.
    if (m_model.isEmpty()) {
        m_stack->setCurrentWidget(m_emptyState);
        return;
    }
    m_stack->setCurrentWidget(m_listScroll);
    // Must precede both branches, since the list's callbacks read m_shown by index.
    m_shown = m_model.sections(m_appManager.generationThemes());
    // A new identity builds every section and card anew; any other change updates the list in place.
    if (forceRebuild || m_list == nullptr || m_model.scrollViewID() != m_builtIdentity) {
        m_builtIdentity = m_model.scrollViewID();
        rebuildList();
    } else {
        m_list->setItems(sectionItems());
    }
}

void ResultsView::rebuildList()
{
    m_list = ThemeStyle::makeSectionList(
        [this](std::size_t index, LazyStack& stack) { return new Section(m_shown[index], *this, &stack); },
        [this](QWidget* section, std::size_t index) { static_cast<Section*>(section)->setSection(m_shown[index]); });
    m_list->setItems(sectionItems());
    // takeWidget() hands the old list back to the caller, so it is deleted here along with its
    // sections and cards. On the first build it returns null and the delete does nothing.
    delete m_listScroll->takeWidget();
    m_listScroll->setWidget(m_list);
}

// The theme id identifies a section across updates, and ResultsModel::sections() yields each id
// once. All sections have the same extent, whatever their number of cards.
std::vector<LazyStack::Item> ResultsView::sectionItems() const
{
    std::vector<LazyStack::Item> items;
    for (const ResultsModel::Section& section : m_shown) {
        items.push_back({section.themeId, Section::extent()});
    }
    return items;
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
    // Connected while host still owns the controller, because host.get() is null after the move
    // below. Destroying the controller, however the screen was closed, releases the lock and lets
    // cards open results again.
    connect(host.get(), &QObject::destroyed, this, [self = QPointer(this)] {
        if (self) {
            self->m_generationSelected.reset();
        }
    });
    m_presenter.present(std::move(host), ViewController::PresentationStyle::fullScreen);
}
