#pragma once

#include "Platform/Json/StrictJson.h"

#include <QString>

#include <optional>

struct GenerateFromThemeResponseData {
    QString generationId; // the themed result screen follows "generations/<generationId>"
    std::optional<QString> imageUrl;

    static GenerateFromThemeResponseData fromJson(const JsonObject& object);

    friend bool operator==(const GenerateFromThemeResponseData&, const GenerateFromThemeResponseData&) = default;
};

// The answer of "GenerateFromTheme"; `error` is the server's message when `success` is false.
struct GenerateFromThemeResponse {
    bool success = false;
    std::optional<QString> error{};
    std::optional<GenerateFromThemeResponseData> data;

    static GenerateFromThemeResponse fromJson(const JsonObject& object);

    friend bool operator==(const GenerateFromThemeResponse&, const GenerateFromThemeResponse&) = default;
};
