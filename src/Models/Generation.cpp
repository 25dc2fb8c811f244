/*
 * Decodes a generation record from a JSON object, reading the creation time as nullable and the
 * address as optional, while the other fields are required.
 */
#include "Models/Generation.h"

Generation Generation::fromJson(const JsonObject& object)
{
    return {
        .createdAt = object.nullable<Date>("created_at"),
        .id = object.required<QString>("id"),
        .themeId = object.required<QString>("theme_id"),
        .type = object.required<QString>("type"),
        .url = object.optional<QString>("url"),
        .userId = object.required<QString>("user_id"),
        .status = object.required<GenerationStatus>("status"),
    };
}
