#pragma once

#include "Platform/Json/StrictJson.h"

#include <QString>

#include <cstdint>

// A category of the themes catalogue (a document of "categories"); themes point to it by id.
struct GenerationCategory {
    QString id;
    std::int64_t order = 0; // categories are listed by it, ascending
    QString title;

    static GenerationCategory fromJson(const JsonObject& object);

    friend bool operator==(const GenerationCategory&, const GenerationCategory&) = default;
};
