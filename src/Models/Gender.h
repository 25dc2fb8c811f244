#pragma once

#include "Platform/Json/RawValues.h"

// A variant of a generated baby; its raw value is also its wire and storage value.
enum class Gender { boy, girl, boyandfamily, girlandfamily };

template <> struct RawValues<Gender> {
    static constexpr std::array entries{std::pair{Gender::boy, "boy"}, std::pair{Gender::girl, "girl"},
                                        std::pair{Gender::boyandfamily, "boyandfamily"},
                                        std::pair{Gender::girlandfamily, "girlandfamily"}};
};

// The variant a family variant is built on: the boy for boyandfamily, the girl for girlandfamily.
constexpr Gender baseVariant(Gender gender)
{
    switch (gender) {
    case Gender::boyandfamily:
        return Gender::boy;
    case Gender::girlandfamily:
        return Gender::girl;
    default:
        return gender;
    }
}
