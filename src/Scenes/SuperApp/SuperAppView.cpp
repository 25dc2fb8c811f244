/*
 * Shows the model's sections as a vertical lazy list of titled rows, each row being a horizontal
 * lazy list of cards. The model's sections are copied into m_shown, reduced to ids and lengths for
 * the list, and turned into widgets when the list calls back with an index. Those callbacks index
 * into m_shown, so it has to be refreshed before the items are set. A tap travels the other way,
 * from a card's button to the model's openTheme.
 */
#include "Scenes/SuperApp/SuperAppView.h"

#include "Scenes/SuperApp/ThemeCard.h"
#include "UIComponents/Style/ThemeStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Between a category's title and its row, as between sections.
constexpr int titleSpacing = 20;

} // namespace

// A category's title over its row of cards.
class SuperAppView::CategorySection final : public QWidget {
public:
    CategorySection(const SuperAppViewModel::Section& section, SuperAppView& home, QWidget* parent)
        : QWidget(parent)
        , m_title(ThemeStyle::makeSectionTitle(section.category.title, this))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(titleSpacing);
        m_title->setObjectName(QStringLiteral("categoryTitle"));
        column->addWidget(m_title);

        // The themes are captured by copy, because the row can ask for a card long after m_shown,
        // where the section came from, has been replaced.
        const ThemeStyle::CardRow row = ThemeStyle::makeCardRow(
            this, ThemeCard::cardSize.height(), [&home, themes = section.themes](std::size_t index, LazyStack& cards) {
                return home.makeCard(themes[index], cards);
            });
        // Items go in the same order as the captured themes, so an item's index is also its
        // theme's index.
        std::vector<LazyStack::Item> cards;
        for (const GenerationTheme& theme : section.themes) {
            cards.push_back({theme.id, ThemeCard::cardSize.width()});
        }
        row.cards->setItems(std::move(cards));
        column->addWidget(row.scrollArea);
    }

    void setTitle(const QString& title) { m_title->setText(title); }

    // Known before the section is made.
    static int extent() { return ThemeStyle::sectionTitleHeight() + titleSpacing + ThemeCard::cardSize.height(); }

private:
    QLabel* m_title;
};

SuperAppView::SuperAppView(SuperAppViewModel& model, std::shared_ptr<PictureCache> cache, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_cache(std::move(cache))
    , m_scrollView(ThemeStyle::makeScrollArea(this))
{
    // A child widget paints its palette's window colour only with auto fill on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemeStyle::background());
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scrollView);

    // The first build is a direct call: the model emitted its initial signals in its own
    // constructor, before this view could connect.
    rebuild();
    connect(&model, &SuperAppViewModel::contentChanged, this, &SuperAppView::updateSections);
    connect(&model, &SuperAppViewModel::contentRebuilt, this, &SuperAppView::rebuild);
}

SuperAppView::~SuperAppView() = default;

void SuperAppView::rebuild()
{
    m_shown = m_model.sections();
    m_sections =
        ThemeStyle::makeSectionList([this](std::size_t index, LazyStack& stack) { return makeSection(index, stack); },
                                    [this](QWidget* section, std::size_t index) {
                                        // The cast holds because the sections of this list come
                                        // from makeSection, which creates nothing else.
                                        static_cast<CategorySection*>(section)->setTitle(m_shown[index].category.title);
                                    });
    m_sections->setItems(sectionItems());
    // m_sections already points to the new list, so the old one is reached through the scroll
    // view. takeWidget hands over its ownership; on the first build it returns null and the delete
    // does nothing.
    delete m_scrollView->takeWidget();
    m_scrollView->setWidget(m_sections);
}

void SuperAppView::updateSections()
{
    m_shown = m_model.sections();
    m_sections->setItems(sectionItems());
}

std::vector<LazyStack::Item> SuperAppView::sectionItems() const
{
    std::vector<LazyStack::Item> items;
    for (const SuperAppViewModel::Section& section : m_shown) {
        // The length is given without building the section: with cards 180 high it is the title
        // height plus 200.
        items.push_back({section.category.id, CategorySection::extent()});
    }
    return items;
}

QWidget* SuperAppView::makeSection(std::size_t index, LazyStack& stack)
{
    return new CategorySection(m_shown[index], *this, &stack);
}

QWidget* SuperAppView::makeCard(const GenerationTheme& theme, LazyStack& row)
{
    auto* button = new QPushButton(&row);
    button->setObjectName(theme.id);
    button->setFlat(true);
    AppStyle::setButtonLook(*button, AppStyle::ButtonLook{});
    auto* card = new ThemeCard(theme, m_cache, button);
    card->setAttribute(Qt::WA_TransparentForMouseEvents); // the button takes the tap
    // The theme is captured by value, so the tap does not depend on m_shown or on the row's own
    // list.
    connect(button, &QPushButton::clicked, this, [this, theme] { m_model.openTheme(theme); });
    return button;
}
