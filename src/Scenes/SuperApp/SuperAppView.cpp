#include "Scenes/SuperApp/SuperAppView.h"

#include "Scenes/SuperApp/SuperAppViewModel.h"
#include "Scenes/SuperApp/ThemeCard.h"
#include "Scenes/SuperApp/ThemeStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int sectionSpacing = 20;
constexpr int topPadding = 100;
constexpr int bottomPadding = 120;
constexpr int edgePadding = 20;
constexpr int cardSpacing = 15;

QScrollArea* makeScrollArea(Qt::Orientation orientation, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    if (orientation == Qt::Horizontal) {
        area->setFixedHeight(ThemeCard::cardSize.height());
    }
    return area;
}

} // namespace

SuperAppView::SuperAppView(SuperAppViewModel& model, PictureCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_cache(cache)
    , m_scrollView(makeScrollArea(Qt::Vertical, this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemeStyle::background());
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scrollView);

    build(false);
    connect(&model, &SuperAppViewModel::contentChanged, this, [this] { build(true); });
    connect(&model, &SuperAppViewModel::contentRebuilt, this, [this] { build(false); });
}

void SuperAppView::build(bool keepScrollPosition)
{
    const int scrolled = m_scrollView->verticalScrollBar()->value();
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setSpacing(sectionSpacing);
    stack->setContentsMargins(0, topPadding, 0, bottomPadding);
    for (const SuperAppViewModel::Section& section : m_model.sections()) {
        auto* title = new QLabel(section.category.title, content);
        title->setObjectName(QStringLiteral("categoryTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(ThemeStyle::fredoka(QStringLiteral("Medium"), 22));
        title->setStyleSheet(QStringLiteral("color: white;"));
        title->setContentsMargins(edgePadding, 0, 0, 0);
        stack->addWidget(title);

        QScrollArea* row = makeScrollArea(Qt::Horizontal, content);
        auto* cards = new QWidget;
        auto* line = new QHBoxLayout(cards);
        line->setSpacing(cardSpacing);
        line->setContentsMargins(edgePadding, 0, edgePadding, 0);
        for (const GenerationTheme& theme : section.themes) {
            auto* button = new QPushButton(cards);
            button->setObjectName(theme.id);
            button->setFlat(true);
            button->setFixedSize(ThemeCard::cardSize);
            button->setStyleSheet(QStringLiteral("border: none; padding: 0;"));
            auto* card = new ThemeCard(theme, m_cache, button);
            card->setAttribute(Qt::WA_TransparentForMouseEvents); // the button takes the tap
            connect(button, &QPushButton::clicked, this, [this, theme] { m_model.openTheme(theme); });
            line->addWidget(button);
        }
        line->addStretch();
        row->setWidget(cards);
        stack->addWidget(row);
    }
    stack->addStretch();
    delete m_scrollView->takeWidget();
    m_scrollView->setWidget(content);
    if (keepScrollPosition) {
        m_scrollView->verticalScrollBar()->setValue(scrolled);
    }
}
