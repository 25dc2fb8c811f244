/*
 * Builds a stored character from its JSON object; a null "created_at" leaves createdAt empty.
 */
#include "Models/Character.h"

Character Character::fromJson(const JsonObject& object)
{
    return {
        .id = object.required<QString>("id"),
        .type = object.required<CharacterType>("type"),
        .imgUrl = object.required<QString>("img_url"),
        .createdAt = object.nullable<Date>("created_at"),
    };
}
