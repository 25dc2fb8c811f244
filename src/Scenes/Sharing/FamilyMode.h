#pragma once

#include "Models/Gender.h"

// The state of the sharing screen's family button.
enum class FamilyMode {
    // The selected gender has no plain picture: no family variant can be made.
    disabled,
    // The plain picture exists, the family variant does not.
    create,
    // Both exist and the plain picture is shown.
    baby,
    // Both exist and the family picture is shown.
    family,
    // Family mode is switched off remotely.
    hidden,
};

constexpr bool isFamilyVariant(Gender gender)
{
    return gender == Gender::boyandfamily || gender == Gender::girlandfamily;
}

// boyandfamily for a boy, girlandfamily for a girl; a family variant stays as it is.
constexpr Gender familyVariant(Gender gender)
{
    switch (gender) {
    case Gender::boy:
        return Gender::boyandfamily;
    case Gender::girl:
        return Gender::girlandfamily;
    default:
        return gender;
    }
}
