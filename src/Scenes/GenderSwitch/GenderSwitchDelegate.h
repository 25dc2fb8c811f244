#pragma once

#include "Models/Gender.h"

// Hears which variant the gender switch chose.
class GenderSwitchDelegate {
public:
    virtual void genderSwitch(Gender didSelect) = 0;

protected:
    ~GenderSwitchDelegate() = default;
};

// boy and girl are each other's opposite, and so are their family variants.
constexpr Gender oppositeGender(Gender gender)
{
    switch (gender) {
    case Gender::boy:
        return Gender::girl;
    case Gender::girl:
        return Gender::boy;
    case Gender::boyandfamily:
        return Gender::girlandfamily;
    case Gender::girlandfamily:
        return Gender::boyandfamily;
    }
    return gender;
}
