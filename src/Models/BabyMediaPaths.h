#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The media files of one variant of a generated baby, as absolute paths. Stored in the object database,
// owned by the baby that refers to it; `rowId` is set once it is stored.
struct BabyMediaPaths {
    std::optional<std::int64_t> rowId{};
    QString picturePath;
    std::optional<QString> videoPath{};
    std::optional<QString> videoWatermarkedPath{};

    friend bool operator==(const BabyMediaPaths&, const BabyMediaPaths&) = default;
};
