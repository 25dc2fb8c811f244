/*
 * Holds the rules that tie a theme's input types to display titles and to the narrower set of
 * character types. One mapping picks the single character type a slot's picture is filed under,
 * and the compatibility check reuses it for the input types that accept exactly one character
 * type. The broader input types have their own cases there.
 */
#include "Models/InputType.h"

namespace InputTypes {

QString title(InputType type)
{
    switch (type) {
    case InputType::girl:
        return QStringLiteral("Girl");
    case InputType::boy:
        return QStringLiteral("Boy");
    case InputType::child:
        return QStringLiteral("Child");
    case InputType::mother:
        return QStringLiteral("Mom");
    case InputType::father:
        return QStringLiteral("Dad");
    case InputType::parent:
        return QStringLiteral("Parent");
    case InputType::grandMother:
        return QStringLiteral("Grandma");
    case InputType::grandFather:
        return QStringLiteral("Grandpa");
    case InputType::grandParent:
        return QStringLiteral("Grand Parent");
    case InputType::pet:
        return QStringLiteral("Pet");
    case InputType::celebrity:
        return QStringLiteral("Celebrity");
    }
    return {};
}

// Broad input types collapse to one character type: a child becomes a boy, a parent or celebrity a
// father, a grandparent a grandfather.
CharacterType characterType(InputType type)
{
    switch (type) {
    case InputType::girl:
        return CharacterType::girl;
    case InputType::boy:
    case InputType::child:
        return CharacterType::boy;
    case InputType::mother:
        return CharacterType::mother;
    case InputType::father:
    case InputType::parent:
    case InputType::celebrity:
        return CharacterType::father;
    case InputType::grandMother:
        return CharacterType::grandMother;
    case InputType::grandFather:
    case InputType::grandParent:
        return CharacterType::grandFather;
    case InputType::pet:
        return CharacterType::pet;
    }
    return CharacterType::father;
}

// Wider than `characterType` for the broad types: a child slot accepts a girl, although
// `characterType` gives boy for it.
bool isCompatible(InputType type, CharacterType character)
{
    switch (type) {
    case InputType::child:
        return character == CharacterType::girl || character == CharacterType::boy;
    case InputType::parent:
        return character == CharacterType::mother || character == CharacterType::father;
    case InputType::grandParent:
        return character == CharacterType::grandMother || character == CharacterType::grandFather;
    case InputType::celebrity:
        // A celebrity comes from the catalogue, never from the user's previous pictures.
        return false;
    // Covers the one-to-one types, such as pet with pet. A new input type also lands here without
    // a compiler warning, so a broad one needs its own case.
    default:
        return character == characterType(type);
    }
}

} // namespace InputTypes
