#pragma once

#include "Platform/Json/StrictJson.h"

#include <QString>

#include <optional>

// One input picture of a themed generation, sent to "GenerateFromTheme". An absent optional is left out
// of the object, never written as null.
struct GenerateFromThemeInput {
    QString type; // the raw value of a CharacterType
    std::optional<QString> imageUrl;
    std::optional<QString> characterId;
    std::optional<QString> celebrityId;

    nlohmann::json toJson() const;
    static GenerateFromThemeInput fromJson(const JsonObject& object);

    friend bool operator==(const GenerateFromThemeInput&, const GenerateFromThemeInput&) = default;
};
