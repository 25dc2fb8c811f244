#pragma once

#include "Models/Character.h"
#include "Models/InputType.h"
#include "Scenes/ThemeInputs/PickerSheet.h"

#include <vector>

class AppManager;
class ThemeBuilderBinding;

// The user's previous pictures that fit one theme input: a tap writes the picture's address into the
// input's slot and closes the sheet. The pictures are a snapshot taken each time the sheet appears.
class CharactersView : public PickerSheet {
    Q_OBJECT

public:
    CharactersView(AppManager& appManager, std::size_t index, InputType inputType, ThemeBuilderBinding& themeBuilder,
                   QWidget* parent = nullptr);

    void onAppear() override;

    // The snapshot's pictures whose kind the input accepts, in published order (newest first).
    std::vector<Character> shownCharacters() const;
    void choose(const Character& character);

private:
    AppManager& m_appManager;
    std::size_t m_index;
    InputType m_inputType;
    ThemeBuilderBinding& m_themeBuilder;
    std::vector<Character> m_characters;
};
