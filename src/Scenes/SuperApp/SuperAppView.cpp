#include "Scenes/SuperApp/SuperAppView.h"

#include "Scenes/SuperApp/SuperAppViewModel.h"
#include "Scenes/SuperApp/ThemeCard.h"
#include "Scenes/ThemeInputs/ThemeStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int sectionSpacing = 20;
constexpr int topPadding = 100;
constexpr int bottomPadding = 120;
constexpr int edgePadding = 20;
constexpr int cardSpacing = 15;

QScrollArea* makeScrollArea(Qt::Orientation orientation, QWidget* parent)
{
    QScrollArea* area = ThemeStyle::makeScrollArea(parent);
    if (orientation == Qt::Horizontal) {
        area->setFixedHeight(ThemeCard::cardSize.height());
    }
    return area;
}

} // namespace

// One category's row of cards, as wide as all its cards; a card is made only when it comes into view.
class SuperAppView::CardRow final : public QWidget {
public:
    CardRow(std::vector<GenerationTheme> themes, SuperAppView& home, QWidget* parent)
        : QWidget(parent)
        , m_themes(std::move(themes))
        , m_home(home)
        , m_cards(m_themes.size(), nullptr)
    {
        const int count = static_cast<int>(m_themes.size());
        setFixedSize(2 * edgePadding + count * ThemeCard::cardSize.width() + (count - 1) * cardSpacing,
                     ThemeCard::cardSize.height());
    }

    void buildVisibleCards()
    {
        const QRect visible = visibleRegion().boundingRect();
        if (visible.isEmpty()) {
            return;
        }
        for (std::size_t index = 0; index < m_themes.size(); ++index) {
            const QRect frame(
                QPoint(edgePadding + static_cast<int>(index) * (ThemeCard::cardSize.width() + cardSpacing), 0),
                ThemeCard::cardSize);
            if (m_cards[index] || !frame.intersects(visible)) {
                continue;
            }
            const GenerationTheme& theme = m_themes[index];
            auto* button = new QPushButton(this);
            button->setObjectName(theme.id);
            button->setFlat(true);
            button->setGeometry(frame);
            AppStyle::setButtonLook(*button, AppStyle::ButtonLook{});
            auto* card = new ThemeCard(theme, m_home.m_cache, button);
            card->setAttribute(Qt::WA_TransparentForMouseEvents); // the button takes the tap
            connect(button, &QPushButton::clicked, &m_home,
                    [home = &m_home, theme] { home->m_model.openTheme(theme); });
            button->show();
            m_cards[index] = button;
        }
    }

private:
    std::vector<GenerationTheme> m_themes;
    SuperAppView& m_home;
    std::vector<QPushButton*> m_cards; // by position; null until in view
};

SuperAppView::SuperAppView(SuperAppViewModel& model, std::shared_ptr<PictureCache> cache, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_cache(std::move(cache))
    , m_scrollView(makeScrollArea(Qt::Vertical, this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemeStyle::background());
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scrollView);
    m_scrollView->viewport()->installEventFilter(this);
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, &SuperAppView::buildVisibleCards);

    build(false);
    connect(&model, &SuperAppViewModel::contentChanged, this, [this] { build(true); });
    connect(&model, &SuperAppViewModel::contentRebuilt, this, [this] { build(false); });
}

SuperAppView::~SuperAppView() = default;

void SuperAppView::build(bool keepScrollPosition)
{
    const int scrolled = m_scrollView->verticalScrollBar()->value();
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setSpacing(sectionSpacing);
    stack->setContentsMargins(0, topPadding, 0, bottomPadding);
    m_rows.clear();
    for (const SuperAppViewModel::Section& section : m_model.sections()) {
        auto* title = new QLabel(section.category.title, content);
        title->setObjectName(QStringLiteral("categoryTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(ThemeStyle::fredoka(QStringLiteral("Medium"), 22));
        AppStyle::setTextColor(*title, AppStyle::text());
        title->setContentsMargins(edgePadding, 0, 0, 0);
        stack->addWidget(title);

        QScrollArea* scroller = makeScrollArea(Qt::Horizontal, content);
        auto* row = new CardRow(section.themes, *this, scroller);
        scroller->setWidget(row);
        connect(scroller->horizontalScrollBar(), &QScrollBar::valueChanged, row, [row] { row->buildVisibleCards(); });
        m_rows.push_back(row);
        stack->addWidget(scroller);
    }
    stack->addStretch();
    delete m_scrollView->takeWidget();
    m_scrollView->setWidget(content);
    if (keepScrollPosition) {
        m_scrollView->verticalScrollBar()->setValue(scrolled);
    }
    // The rows have their places once the new content is laid out.
    QTimer::singleShot(0, this, &SuperAppView::buildVisibleCards);
}

void SuperAppView::buildVisibleCards()
{
    for (CardRow* row : m_rows) {
        row->buildVisibleCards();
    }
}

bool SuperAppView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollView->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        QTimer::singleShot(0, this, &SuperAppView::buildVisibleCards);
    }
    return QWidget::eventFilter(watched, event);
}
