#pragma once

#include "Platform/Json/StrictJson.h"

#include <QString>

struct GetImageDescriptionReponseData {
    QString description; // base64 text of the description's UTF-8 bytes

    nlohmann::json toJson() const;
    static GetImageDescriptionReponseData fromJson(const JsonObject& object);

    friend bool operator==(const GetImageDescriptionReponseData&, const GetImageDescriptionReponseData&) = default;
};

// The answer of "GetImageDescription" (the name is the wire record's own spelling).
struct GetImageDescriptionReponse {
    bool success = false;
    GetImageDescriptionReponseData data;

    nlohmann::json toJson() const;
    static GetImageDescriptionReponse fromJson(const JsonObject& object);

    friend bool operator==(const GetImageDescriptionReponse&, const GetImageDescriptionReponse&) = default;
};
