/*
 * Carries a theme's pictures from empty slots to the inputs of a generation call. `forTheme` lays
 * out the slots, `fill` puts pictures in them, `positionsToUpload` tells which need uploading, and
 * `setUploaded` swaps each for its address before `generationInputs` collects the results.
 * Positions are slot indexes, and they stay valid because no method here adds or removes slots
 * after creation.
 */
#include "Models/ThemeBuilder.h"

ThemeBuilder ThemeBuilder::forTheme(const GenerationTheme& theme)
{
    ThemeBuilder builder{.themeId = theme.id, .inputImageItems = {}};
    for (const InputType type : theme.inputTypes) {
        builder.inputImageItems.push_back({type, std::nullopt});
    }
    return builder;
}

bool ThemeBuilder::fill(std::size_t position, ThemePhotoItem item)
{
    if (position >= inputImageItems.size()) {
        return false;
    }
    inputImageItems[position].item = std::move(item);
    return true;
}

std::vector<std::size_t> ThemeBuilder::positionsToUpload() const
{
    std::vector<std::size_t> positions;
    for (std::size_t position = 0; position < inputImageItems.size(); ++position) {
        const auto& item = inputImageItems[position].item;
        // An item that has only a picked file is skipped: its picture must be loaded into
        // `uiImage` first.
        if (item && !item->remoteImageUrl && item->uiImage) {
            positions.push_back(position);
        }
    }
    return positions;
}

bool ThemeBuilder::setUploaded(std::size_t position, const std::optional<QString>& imageUrl)
{
    // The whole item is replaced, dropping the local picture. With no address the slot keeps a
    // blank item, which neither `positionsToUpload` nor `generationInputs` selects, so another
    // attempt needs a new `fill`.
    return fill(position, ThemePhotoItem{.remoteImageUrl = imageUrl});
}

std::vector<GenerateFromThemeInput> ThemeBuilder::generationInputs() const
{
    std::vector<GenerateFromThemeInput> inputs;
    for (const ThemeInputSlot& slot : inputImageItems) {
        if (slot.item && slot.item->remoteImageUrl) {
            // The ids are sent as empty texts: the address alone names the picture.
            inputs.push_back({.type = rawValue(InputTypes::characterType(slot.type)),
                              .imageUrl = slot.item->remoteImageUrl,
                              .characterId = QString(),
                              .celebrityId = QString()});
        }
    }
    return inputs;
}
