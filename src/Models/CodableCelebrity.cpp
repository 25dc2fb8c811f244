/*
 * Builds catalogue records from JSON from the outside in: a celebrity reads its "imgs" as
 * pictures, and a picture reads its license.
 */
#include "Models/CodableCelebrity.h"

CodableCelebrity::PictureLicense CodableCelebrity::PictureLicense::fromJson(const JsonObject& object)
{
    return {
        .licenseName = object.optional<QString>("licenseName"),
        .author = object.optional<QString>("author"),
    };
}

CodableCelebrity::Picture CodableCelebrity::Picture::fromJson(const JsonObject& object)
{
    // Every field is optional, so a picture without an address still decodes and the caller has to
    // check url.
    return {
        .index = object.optional<std::int64_t>("index"),
        .url = object.optional<QString>("url"),
        .license = object.optional<PictureLicense>("license"),
        .aestheticScore = object.optional<double>("aestheticScore"),
    };
}

CodableCelebrity CodableCelebrity::fromJson(const JsonObject& object)
{
    // The name and the picture list are required, while the description may be missing.
    return {
        .name = object.required<QString>("name"),
        .imgs = object.required<std::vector<Picture>>("imgs"),
        .imgDescription = object.optional<QString>("imgDescription"),
    };
}
