/*
 * Decodes the generation answer, reading the nested data through its own fromJson().
 */
#include "Models/GenerateBabyResponse.h"

GenerateBabyResponseData GenerateBabyResponseData::fromJson(const JsonObject& object)
{
    return {
        .imageUrl = object.optional<QString>("imageUrl"),
        .generationId = object.required<QString>("generationId"),
    };
}

GenerateBabyResponse GenerateBabyResponse::fromJson(const JsonObject& object)
{
    // An answer without "data" still decodes, so callers must check for it.
    return {
        .success = object.required<bool>("success"),
        .data = object.optional<GenerateBabyResponseData>("data"),
    };
}
