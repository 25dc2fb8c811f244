/*
 * Describes the catalogue's celebrities as they arrive, before they become stored ones. Each level
 * has its own fromJson(), and the outer ones reach the inner ones through the typed reads of
 * JsonObject.
 */
#pragma once

#include "Platform/Json/StrictJson.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One celebrity of the downloaded catalogue document, keys matched exactly as written.
struct CodableCelebrity {
    struct PictureLicense {
        std::optional<QString> licenseName{};
        std::optional<QString> author{};

        static PictureLicense fromJson(const JsonObject& object);
        friend bool operator==(const PictureLicense&, const PictureLicense&) = default;
    };

    // Nested so that its name stays apart from the Picture that a stored Celebrity holds.
    struct Picture {
        std::optional<std::int64_t> index{};
        std::optional<QString> url{};
        std::optional<PictureLicense> license{};
        std::optional<double> aestheticScore{};

        static Picture fromJson(const JsonObject& object);
        friend bool operator==(const Picture&, const Picture&) = default;
    };

    QString name;
    // The empty default serves records built in code; fromJson() requires the key.
    std::vector<Picture> imgs{};
    std::optional<QString> imgDescription{};

    static CodableCelebrity fromJson(const JsonObject& object);
    friend bool operator==(const CodableCelebrity&, const CodableCelebrity&) = default;
};
