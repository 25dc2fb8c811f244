#pragma once

#include "Platform/Json/RawValues.h"

// What a stored picture shows; also the type a picture is uploaded under.
enum class CharacterType { girl, boy, mother, father, grandMother, grandFather, pet };

template <> struct RawValues<CharacterType> {
    static constexpr std::array entries{
        std::pair{CharacterType::girl, "girl"},
        std::pair{CharacterType::boy, "boy"},
        std::pair{CharacterType::mother, "mother"},
        std::pair{CharacterType::father, "father"},
        std::pair{CharacterType::grandMother, "grand_mother"},
        std::pair{CharacterType::grandFather, "grand_father"},
        std::pair{CharacterType::pet, "pet"},
    };
};
