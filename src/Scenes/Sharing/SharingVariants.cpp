/*
 * Works out the family button's state, the effect of a tap and the title key from plain values;
 * the functions keep no state, so the caller stores the returned mode and passes it back in.
 */
#include "Scenes/Sharing/SharingVariants.h"

namespace SharingVariants {

FamilyMode familyMode(const std::optional<GeneratedBaby>& baby, Gender selected, FamilyMode current)
{
    if (isFamilyVariant(selected)) {
        return current;
    }
    const bool hasPlain = baby && baby->media(selected).has_value();
    const bool hasFamily = baby && baby->media(familyVariant(selected)).has_value();
    // With boy selected, no boy picture gives disabled, a boy picture alone gives create, and a
    // boy picture together with its family variant gives baby.
    return !hasPlain ? FamilyMode::disabled : hasFamily ? FamilyMode::baby : FamilyMode::create;
}

FamilyMode afterGeneration(Gender requested)
{
    return isFamilyVariant(requested) ? FamilyMode::family : FamilyMode::create;
}

FamilyTap familyButtonTapped(FamilyMode mode, Gender selected)
{
    switch (mode) {
    case FamilyMode::family:
        return {.mode = FamilyMode::baby, .show = selected};
    case FamilyMode::baby:
        return {.mode = FamilyMode::family, .show = familyVariant(selected)};
    case FamilyMode::create:
        // The mode stays create, so the button can be tapped again if the generation fails.
        return {.mode = mode, .generate = familyVariant(selected)};
    case FamilyMode::disabled:
    case FamilyMode::hidden:
        break;
    }
    return {.mode = mode};
}

std::optional<QString> familyTitleKey(FamilyMode mode)
{
    switch (mode) {
    case FamilyMode::create:
        return QStringLiteral("common.family.create");
    case FamilyMode::baby:
        return QStringLiteral("common.family.off");
    case FamilyMode::family:
        return QStringLiteral("common.family.on");
    case FamilyMode::disabled:
    case FamilyMode::hidden:
        break;
    }
    return std::nullopt;
}

} // namespace SharingVariants
