#pragma once

#include "Models/GenerateFromThemeInput.h"
#include "Models/GenerationTheme.h"
#include "Models/InputType.h"
#include "Models/ThemePhotoItem.h"

#include <QString>

#include <optional>
#include <vector>

// One input of a theme: what kind of picture it asks for and the picture chosen so far, if any.
struct ThemeInputSlot {
    InputType type = InputType::girl;
    std::optional<ThemePhotoItem> item;
};

// The pictures gathered for one theme, one slot per input the theme asks for. A plain value: the screens
// share one through a reference; the number of slots and their input types never change.
struct ThemeBuilder {
    QString themeId;
    std::vector<ThemeInputSlot> inputImageItems;

    // Every slot of the theme, in its order, without an item.
    static ThemeBuilder forTheme(const GenerationTheme& theme);

    // Replaces the item of the slot at `position`, keeping the slot's input type. A position outside the
    // slots changes nothing and answers false.
    bool fill(std::size_t position, ThemePhotoItem item);

    // The positions whose picture is held in memory and still has to be uploaded, in slot order.
    std::vector<std::size_t> positionsToUpload() const;
    // The upload's outcome takes the place of the local picture: the returned address, or an item with
    // no picture at all when the upload gave nothing.
    bool setUploaded(std::size_t position, const std::optional<QString>& imageUrl);

    // One input per slot whose item has an address, in slot order; the others give none.
    std::vector<GenerateFromThemeInput> generationInputs() const;
};
