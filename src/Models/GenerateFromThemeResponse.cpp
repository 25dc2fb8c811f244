/*
 * Decodes the themed generation's answer together with its nested data.
 */
#include "Models/GenerateFromThemeResponse.h"

GenerateFromThemeResponseData GenerateFromThemeResponseData::fromJson(const JsonObject& object)
{
    return {
        .generationId = object.required<QString>("generationId"),
        .imageUrl = object.optional<QString>("imageUrl"),
    };
}

GenerateFromThemeResponse GenerateFromThemeResponse::fromJson(const JsonObject& object)
{
    // Only "success" is required at this level, so a failure can arrive with a message and no
    // data.
    return {
        .success = object.required<bool>("success"),
        .error = object.optional<QString>("error"),
        .data = object.optional<GenerateFromThemeResponseData>("data"),
    };
}
