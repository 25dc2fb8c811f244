/*
 * Converts one themed input to and from its JSON object, using the same four keys in both
 * directions.
 */
#include "Models/GenerateFromThemeInput.h"

nlohmann::json GenerateFromThemeInput::toJson() const
{
    nlohmann::json object{{"type", type}};
    // Skipping the assignment keeps the key out altogether; an input with only an image address
    // yields just "type" and "image_url".
    const auto writeIfPresent = [&object](const char* key, const std::optional<QString>& value) {
        if (value) {
            object[key] = *value;
        }
    };
    writeIfPresent("image_url", imageUrl);
    writeIfPresent("character_id", characterId);
    writeIfPresent("celebrity_id", celebrityId);
    return object;
}

GenerateFromThemeInput GenerateFromThemeInput::fromJson(const JsonObject& object)
{
    return {
        .type = object.required<QString>("type"),
        .imageUrl = object.optional<QString>("image_url"),
        .characterId = object.optional<QString>("character_id"),
        .celebrityId = object.optional<QString>("celebrity_id"),
    };
}
