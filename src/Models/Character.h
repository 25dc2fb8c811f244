#pragma once

#include "Models/CharacterType.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Json/StrictJson.h"

#include <QString>

#include <optional>

// A picture the backend keeps for the user (a document of "users/<uid>/characters"), offered again as a
// previous picture for the input slots it is compatible with.
struct Character {
    QString id;
    CharacterType type = CharacterType::girl;
    QString imgUrl;
    std::optional<Date> createdAt; // none until the server has set its timestamp

    static Character fromJson(const JsonObject& object);

    friend bool operator==(const Character&, const Character&) = default;
};
