#pragma once

#include "Models/Picture.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A stored celebrity with its main picture's address and licence and every picture that has an address.
// `rowId` is set once it is stored.
struct Celebrity {
    std::optional<std::int64_t> rowId{};
    QString name;
    std::optional<QString> imgDescription{};
    std::optional<QString> imageUrl{};
    std::optional<QString> license{};
    std::vector<Picture> imgs{};

    friend bool operator==(const Celebrity&, const Celebrity&) = default;
};
