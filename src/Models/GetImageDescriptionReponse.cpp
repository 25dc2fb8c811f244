/*
 * Converts the image description answer to and from JSON, the outer record handing its nested data
 * to that type's own pair of functions. The description passes through unchanged in both
 * directions, so its base64 text is still encoded after decoding the record.
 */
#include "Models/GetImageDescriptionReponse.h"

nlohmann::json GetImageDescriptionReponseData::toJson() const
{
    return {{"description", description}};
}

GetImageDescriptionReponseData GetImageDescriptionReponseData::fromJson(const JsonObject& object)
{
    return {.description = object.required<QString>("description")};
}

nlohmann::json GetImageDescriptionReponse::toJson() const
{
    return {{"success", success}, {"data", data.toJson()}};
}

GetImageDescriptionReponse GetImageDescriptionReponse::fromJson(const JsonObject& object)
{
    return {
        .success = object.required<bool>("success"),
        .data = object.required<GetImageDescriptionReponseData>("data"),
    };
}
