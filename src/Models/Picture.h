#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// One picture of a stored celebrity. `rowId` is set once it is stored.
struct Picture {
    std::optional<std::int64_t> rowId{};
    std::int64_t index = 0;
    QString url;
    std::optional<QString> license{};
    double aestheticScore = 0;

    friend bool operator==(const Picture&, const Picture&) = default;
};
