#pragma once

#include "Platform/Json/StrictJson.h"

#include <QString>

// The stored picture: `imageUrl` takes the place of the local picture in its input slot.
struct UploadCharacterResponseData {
    QString id;
    QString imageUrl;

    nlohmann::json toJson() const;
    static UploadCharacterResponseData fromJson(const JsonObject& object);

    friend bool operator==(const UploadCharacterResponseData&, const UploadCharacterResponseData&) = default;
};

// The answer of "UploadCharacter"; `data` is required even when `success` is false.
struct UploadCharacterResponse {
    bool success = false;
    UploadCharacterResponseData data;

    static UploadCharacterResponse fromJson(const JsonObject& object);

    friend bool operator==(const UploadCharacterResponse&, const UploadCharacterResponse&) = default;
};
