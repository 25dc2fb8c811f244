#pragma once

#include "Models/GeneratedBaby.h"
#include "Scenes/Sharing/FamilyMode.h"

#include <QString>

#include <optional>

// The sharing screen's variants without its widgets: the state of its family button for the chosen gender,
// and what a tap on that button shows or has made.
namespace SharingVariants {

// The family button's state with `selected` chosen, from the variants the baby has; while a family variant
// is chosen the state stays `current`.
FamilyMode familyMode(const std::optional<GeneratedBaby>& baby, Gender selected, FamilyMode current);

// The state once a generation of `requested` has been stored and is shown.
FamilyMode afterGeneration(Gender requested);

// What a tap on the family button does in `mode` with `selected` chosen.
struct FamilyTap {
    FamilyMode mode;                  // the state after the tap
    std::optional<Gender> show{};     // the variant shown from now on
    std::optional<Gender> generate{}; // the variant to make first; the state then follows its result
};
FamilyTap familyButtonTapped(FamilyMode mode, Gender selected);

// The localisation key of the button's title in `mode`; none when the title stays as it was.
std::optional<QString> familyTitleKey(FamilyMode mode);

} // namespace SharingVariants
