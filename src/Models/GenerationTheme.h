#pragma once

#include "Models/InputType.h"
#include "Models/OutputType.h"
#include "Platform/Json/StrictJson.h"

#include <QString>

#include <cstdint>
#include <vector>

// A theme of the catalogue (a document of "themes"): one input slot per entry of `inputTypes`, in order.
struct GenerationTheme {
    QString id;
    QString title;
    std::vector<QString> coverImgUrls{};
    std::vector<QString> coverInputImgUrls{};
    std::vector<InputType> inputTypes{};
    OutputType outputType = OutputType::image;
    QString requires_{}; // "requires" (a C++ keyword): published with the theme, read by nothing
    QString category{};  // the id of the category the theme is listed under
    bool disabled = false;
    std::int64_t order = 0; // themes are listed by it, ascending

    static GenerationTheme fromJson(const JsonObject& object);

    friend bool operator==(const GenerationTheme&, const GenerationTheme&) = default;
};
