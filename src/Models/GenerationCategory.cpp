/*
 * Decodes a catalogue category from a JSON object in which all three fields are required.
 */
#include "Models/GenerationCategory.h"

GenerationCategory GenerationCategory::fromJson(const JsonObject& object)
{
    return {
        .id = object.required<QString>("id"),
        .order = object.required<std::int64_t>("order"),
        .title = object.required<QString>("title"),
    };
}
