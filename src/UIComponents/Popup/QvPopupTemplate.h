#pragma once

#include "Platform/Json/RawValues.h"

// A popup's colour scheme: the icon's tint and the close button's look.
enum class QvPopupTemplate { gray, red, green };

template <> struct RawValues<QvPopupTemplate> {
    static constexpr std::array entries{
        std::pair{QvPopupTemplate::gray, "gray"},
        std::pair{QvPopupTemplate::red, "red"},
        std::pair{QvPopupTemplate::green, "green"},
    };
};
