#pragma once

#include "Platform/Json/RawValues.h"

// The parameters of the themed-mode callables; a parameter dictionary goes to the backend keyed by these
// raw values.
enum class Parameter { base64Image, type, themeId, inputs };

template <> struct RawValues<Parameter> {
    static constexpr std::array entries{
        std::pair{Parameter::base64Image, "base64Image"},
        std::pair{Parameter::type, "type"},
        std::pair{Parameter::themeId, "themeId"},
        std::pair{Parameter::inputs, "inputs"},
    };
};
