/*
 * Decodes a catalogue theme from a JSON object, list fields and enum values included. Each field
 * is read as required and given its own initialiser, so the defaults declared in the struct play
 * no part here. The trailing underscore of `requires_` exists only in C++; the key stays
 * "requires".
 */
#include "Models/GenerationTheme.h"

GenerationTheme GenerationTheme::fromJson(const JsonObject& object)
{
    // Designated initialisers keep the fields decoded in the order the record lists them.
    return {
        .id = object.required<QString>("id"),
        .title = object.required<QString>("title"),
        .coverImgUrls = object.required<std::vector<QString>>("cover_img_urls"),
        .coverInputImgUrls = object.required<std::vector<QString>>("cover_input_img_urls"),
        .inputTypes = object.required<std::vector<InputType>>("input_types"),
        .outputType = object.required<OutputType>("output_type"),
        .requires_ = object.required<QString>("requires"),
        .category = object.required<QString>("category"),
        .disabled = object.required<bool>("disabled"),
        .order = object.required<std::int64_t>("order"),
    };
}
