#pragma once

#include "Models/Celebrity.h"

#include <cstdint>
#include <optional>
#include <vector>

// The stored celebrity catalogue, its celebrities in document order. Adding it stores its celebrities and
// their pictures with it. `rowId` is set once it is stored.
struct CelebritiesDatabase {
    std::optional<std::int64_t> rowId{};
    std::vector<Celebrity> celebrities;

    friend bool operator==(const CelebritiesDatabase&, const CelebritiesDatabase&) = default;
};
