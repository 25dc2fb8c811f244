/*
 * Decodes the answer to a picture upload, reading the nested data through its own decoder. Only
 * that data record can also be written back to JSON, under the same keys.
 */
#include "Models/UploadCharacterResponse.h"

nlohmann::json UploadCharacterResponseData::toJson() const
{
    return {{"id", id}, {"imageUrl", imageUrl}};
}

UploadCharacterResponseData UploadCharacterResponseData::fromJson(const JsonObject& object)
{
    return {
        .id = object.required<QString>("id"),
        .imageUrl = object.required<QString>("imageUrl"),
    };
}

UploadCharacterResponse UploadCharacterResponse::fromJson(const JsonObject& object)
{
    return {
        .success = object.required<bool>("success"),
        .data = object.required<UploadCharacterResponseData>("data"),
    };
}
