#pragma once

#include "Models/CharacterType.h"
#include "Platform/Json/RawValues.h"

#include <QString>

// The kind of picture a theme input asks for.
enum class InputType {
    girl,
    boy,
    child,
    mother,
    father,
    parent,
    grandMother,
    grandFather,
    grandParent,
    pet,
    celebrity
};

template <> struct RawValues<InputType> {
    static constexpr std::array entries{
        std::pair{InputType::girl, "girl"},
        std::pair{InputType::boy, "boy"},
        std::pair{InputType::child, "child"},
        std::pair{InputType::mother, "mother"},
        std::pair{InputType::father, "father"},
        std::pair{InputType::parent, "parent"},
        std::pair{InputType::grandMother, "grand_mother"},
        std::pair{InputType::grandFather, "grand_father"},
        std::pair{InputType::grandParent, "grand_parent"},
        std::pair{InputType::pet, "pet"},
        std::pair{InputType::celebrity, "celebrity"},
    };
};

namespace InputTypes {

// The English display title; screens place it inside their own localised texts.
QString title(InputType type);
// The type a picture given for a slot of this input type is uploaded under.
CharacterType characterType(InputType type);
// Whether a previous picture of `character` may fill a slot of this input type.
bool isCompatible(InputType type, CharacterType character);

} // namespace InputTypes
