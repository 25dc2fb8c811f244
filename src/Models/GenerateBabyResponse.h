#pragma once

#include "Platform/Json/StrictJson.h"

#include <QString>

#include <optional>

struct GenerateBabyResponseData {
    std::optional<QString> imageUrl; // known at once, or later from the generation's document
    QString generationId;

    static GenerateBabyResponseData fromJson(const JsonObject& object);

    friend bool operator==(const GenerateBabyResponseData&, const GenerateBabyResponseData&) = default;
};

// The answer of "Generate" and "GenerateFamily". The generation reads `data` only; `success` is decoded
// but not consulted.
struct GenerateBabyResponse {
    bool success = false;
    std::optional<GenerateBabyResponseData> data;

    static GenerateBabyResponse fromJson(const JsonObject& object);

    friend bool operator==(const GenerateBabyResponse&, const GenerateBabyResponse&) = default;
};
