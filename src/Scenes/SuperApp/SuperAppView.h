#pragma once

#include "Scenes/SuperApp/SuperAppViewModel.h"
#include "UIComponents/LazyStack/LazyStack.h"

#include <QWidget>

#include <memory>
#include <vector>

class PictureCache;
class QScrollArea;

// The themes home: on its dark background, one title and one horizontal row of theme cards per shown
// category. Sections are made as they scroll into view, and so are the cards of a row; a tap on a card
// opens its theme through the model.
class SuperAppView final : public QWidget {
    Q_OBJECT

public:
    SuperAppView(SuperAppViewModel& model, std::shared_ptr<PictureCache> cache, QWidget* parent = nullptr);
    ~SuperAppView() override;

private:
    class CategorySection;

    // Every section and card anew, at the top of the list.
    void rebuild();
    // The same theme list under other categories: sections of a kept category stay as they are.
    void updateSections();
    std::vector<LazyStack::Item> sectionItems() const;
    QWidget* makeSection(std::size_t index, LazyStack& stack);
    QWidget* makeCard(const GenerationTheme& theme, LazyStack& row);

    SuperAppViewModel& m_model;
    std::shared_ptr<PictureCache> m_cache;
    QScrollArea* m_scrollView;
    LazyStack* m_sections = nullptr; // the scroll view's content
    std::vector<SuperAppViewModel::Section> m_shown;
};
