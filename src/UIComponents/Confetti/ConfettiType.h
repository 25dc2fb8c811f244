#pragma once

#include "Platform/Json/RawValues.h"

// The shape of every piece of a confetti rain; the image asset is "confetti_" + the raw value.
enum class ConfettiType { confetti, star, diamond, heart, hand };

template <> struct RawValues<ConfettiType> {
    static constexpr std::array entries{std::pair{ConfettiType::confetti, "confetti"},
                                        std::pair{ConfettiType::star, "star"},
                                        std::pair{ConfettiType::diamond, "diamond"},
                                        std::pair{ConfettiType::heart, "heart"}, std::pair{ConfettiType::hand, "hand"}};
};
