/*
 * Offers the user's earlier pictures for one theme slot. On appearing it takes a snapshot from the
 * app manager, filters it by the slot's input type and turns the matches into tiles without
 * captions; a tap writes the picture's address through the binding and closes the sheet.
 */
#include "Scenes/ThemeInputs/CharactersView.h"

#include "App/AppManager.h"
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"

CharactersView::CharactersView(AppManager& appManager, std::size_t index, InputType inputType,
                               ThemeBuilderBinding& themeBuilder, QWidget* parent)
    : PickerSheet(QStringLiteral("Previous pictures"), parent)
    , m_appManager(appManager)
    , m_index(index)
    , m_inputType(inputType)
    , m_themeBuilder(themeBuilder)
{
}

void CharactersView::onAppear()
{
    // When there is no list to read, the snapshot is empty and so is the grid.
    m_characters = m_appManager.characters().value_or(std::vector<Character>{});
    std::vector<Tile> tiles;
    for (const Character& character : shownCharacters()) {
        // The loop runs over a temporary list, so the closure has to copy the character.
        tiles.push_back({QUrl(character.imgUrl), std::nullopt, [this, character] { choose(character); }});
    }
    setTiles(std::move(tiles));
}

// Filters on each call instead of storing the result, so it follows m_characters and is empty
// before the first appearance.
std::vector<Character> CharactersView::shownCharacters() const
{
    std::vector<Character> shown;
    for (const Character& character : m_characters) {
        if (InputTypes::isCompatible(m_inputType, character.type)) {
            shown.push_back(character);
        }
    }
    return shown;
}

void CharactersView::choose(const Character& character)
{
    m_themeBuilder.replace(m_index, m_inputType, ThemePhotoItem::remote(character.imgUrl));
    emit dismissRequested();
}
