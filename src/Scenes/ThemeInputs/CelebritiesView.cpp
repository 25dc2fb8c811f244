/*
 * Fills a picker sheet with celebrities and writes the chosen one into a theme slot. When the
 * sheet appears, the catalogue function is called, entries without pictures are dropped and the
 * rest become tiles; a tap goes to choose, which replaces the slot's item through the binding and
 * asks to close.
 */
#include "Scenes/ThemeInputs/CelebritiesView.h"

#include "Managers/Celebrities/CelebritiesManager.h"
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"

#include <algorithm>

// Passes a function and not a list, so the shared manager is asked when the sheet appears, not
// when it is built.
CelebritiesView::CelebritiesView(std::size_t index, InputType inputType, ThemeBuilderBinding& themeBuilder,
                                 QWidget* parent)
    : CelebritiesView(
          index, inputType, themeBuilder, [] { return CelebritiesManager::shared().celebrities(); }, parent)
{
}

CelebritiesView::CelebritiesView(std::size_t index, InputType inputType, ThemeBuilderBinding& themeBuilder,
                                 Catalogue catalogue, QWidget* parent)
    : PickerSheet(QStringLiteral("Celebrities"), parent)
    , m_index(index)
    , m_inputType(inputType)
    , m_themeBuilder(themeBuilder)
    , m_catalogue(std::move(catalogue))
{
}

void CelebritiesView::onAppear()
{
    // The catalogue entries are copies: later database changes do not reach the grid.
    m_celebrities = m_catalogue();
    // Must come before the tiles are made, because the loop takes imgs.front() without a check.
    std::erase_if(m_celebrities, [](const Celebrity& celebrity) { return celebrity.imgs.empty(); });
    std::vector<Tile> tiles;
    for (const Celebrity& celebrity : m_celebrities) {
        // The closure keeps its own copy of the celebrity, so it stays valid when m_celebrities is
        // refilled.
        tiles.push_back({QUrl(celebrity.imgs.front().url), celebrity.name, [this, celebrity] { choose(celebrity); }});
    }
    setTiles(std::move(tiles));
}

void CelebritiesView::choose(const Celebrity& celebrity)
{
    // Tiles always pass a celebrity with a picture; the check covers direct callers, for whom the
    // sheet closes with the slot unchanged.
    if (!celebrity.imgs.empty()) {
        m_themeBuilder.replace(m_index, m_inputType, ThemePhotoItem::remote(celebrity.imgs.front().url));
    }
    emit dismissRequested();
}
