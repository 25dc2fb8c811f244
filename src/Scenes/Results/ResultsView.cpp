#include "Scenes/Results/ResultsView.h"

#include "App/AppManager.h"
#include "Managers/AnalyticsManager.h"
#include "Platform/AssetImage.h"
#include "Platform/Localization.h"
#include "Scenes/Results/GenerationCard.h"
#include "Scenes/Results/ResultView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QLabel* makeLabel(const QString& text, const QString& font, double size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppFont::named(font, size));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QScrollArea* makeScrollArea(QWidget* parent, Qt::Orientation orientation)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    if (orientation == Qt::Horizontal) {
        scroll->setFixedHeight(GenerationCard::side);
    }
    return scroll;
}

QString photoCount(std::size_t count)
{
    return localized(QStringLiteral("%lld photos")).replace(QStringLiteral("%lld"), QString::number(count));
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
    QLabel* noResults =
        makeLabel(localized(QStringLiteral("No results yet")), QStringLiteral("Fredoka-SemiBold"), 30, m_emptyState);
    // The accent gradient fills the heading's text.
    noResults->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(AppStyle::accentGradient()));
    empty->addWidget(noResults, 0, Qt::AlignHCenter);
    QLabel* hint = makeLabel(localized(QStringLiteral("Your AI-generated images will appear here")),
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
    const auto sections = m_model.sections(m_appManager.generationThemes());
    std::vector<std::vector<QString>> ids;
    for (const auto& section : sections) {
        auto& sectionIds = ids.emplace_back();
        for (const Generation& generation : section.generations) {
            sectionIds.push_back(generation.id);
        }
    }
    // A new identity builds every section and card anew; otherwise the cards take the new versions.
    if (forceRebuild || m_model.scrollViewID() != m_builtIdentity || ids != m_builtIds) {
        rebuildList();
        return;
    }
    std::size_t position = 0;
    for (const auto& section : sections) {
        for (const Generation& generation : section.generations) {
            m_cards[position++]->setGeneration(generation);
        }
    }
}

void ResultsView::rebuildList()
{
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_cards.clear();
    m_headers.clear();
    m_builtIds.clear();
    m_builtIdentity = m_model.scrollViewID();
    for (const auto& section : m_model.sections(m_appManager.generationThemes())) {
        auto* sectionView = new QWidget(m_list);
        auto* column = new QVBoxLayout(sectionView);
        column->setContentsMargins(0, 0, 0, 0);
        const QString count = photoCount(section.generations.size());
        QLabel* title = makeLabel(section.title, QStringLiteral("Fredoka-Medium"), 22, sectionView);
        title->setContentsMargins(20, 0, 0, 0);
        column->addWidget(title);
        QLabel* countLabel = makeLabel(count, QStringLiteral("Fredoka-Regular"), 14, sectionView);
        countLabel->setContentsMargins(20, 0, 0, 0);
        column->addWidget(countLabel);
        m_headers.emplace_back(section.title, count);

        QScrollArea* rowScroll = makeScrollArea(sectionView, Qt::Horizontal);
        auto* row = new QWidget(rowScroll);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setSpacing(15);
        rowLayout->setContentsMargins(20, 0, 20, 0);
        auto& sectionIds = m_builtIds.emplace_back();
        for (const Generation& generation : section.generations) {
            auto* card = new GenerationCard(generation, row);
            connect(card, &QAbstractButton::clicked, this, [this, card] { select(card->generation()); });
            rowLayout->addWidget(card);
            m_cards.push_back(card);
            sectionIds.push_back(generation.id);
        }
        rowLayout->addStretch();
        rowScroll->setWidget(row);
        column->addWidget(rowScroll);
        m_sectionsLayout->addWidget(sectionView);
    }
    m_sectionsLayout->addStretch();
}

void ResultsView::select(const Generation& generation)
{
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
