/*
 * Lists the kinds of output a theme can have and pairs each with its raw text.
 */
#pragma once

#include "Platform/Json/RawValues.h"

// What a theme produces.
enum class OutputType { image, video };

template <> struct RawValues<OutputType> {
    static constexpr std::array entries{std::pair{OutputType::image, "image"}, std::pair{OutputType::video, "video"}};
};
