/*
 * Checks the rules behind the family button as plain functions, with no screen involved. One table
 * feeds familyMode, which derives the button's mode from a baby's stored variants and the selected
 * gender. A second feeds familyButtonTapped, which turns a mode and a gender into the next mode
 * plus a variant to show or to generate, and looks up the title of the resulting mode. The last
 * test covers the mode that follows a finished generation.
 */
#include "Scenes/Sharing/SharingVariants.h"

#include <gtest/gtest.h>

#include <vector>

namespace SharingVariantsTests {
namespace {

// Only the listed variants get a media entry. The paths name files that are not created, because
// these rules look at which variants are present and not at pictures.
GeneratedBaby babyWith(const std::vector<Gender>& variants)
{
    GeneratedBaby baby{.uid = "baby"};
    for (const Gender variant : variants) {
        baby.media(variant) = BabyMediaPaths{.picturePath = rawValue(variant) + ".jpg"};
    }
    return baby;
}

// One row of the mode table. current is the mode before the call; it differs from expected in
// several rows to show that it is derived anew.
struct ModeCase {
    const char* name;
    std::optional<std::vector<Gender>> variants; // none: no baby at all
    Gender selected;
    FamilyMode current;
    FamilyMode expected;
};

class SharingVariantsModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(SharingVariantsModeTest, TheFamilyButtonFollowsTheVariantsOfTheChosenGender)
{
    const ModeCase& row = GetParam();
    // A row without variants becomes a missing baby, which is a different input from a baby that
    // has no pictures.
    const std::optional<GeneratedBaby> baby = row.variants ? std::optional(babyWith(*row.variants)) : std::nullopt;
    EXPECT_EQ(SharingVariants::familyMode(baby, row.selected, row.current), row.expected);
}

// A plain gender without its picture gives disabled. With it, the mode is baby if the same
// gender's family variant is stored, else create: a boy beside girlandfamily still gets create.
// The current mode survives only when the selected gender is itself a family variant, as in the
// last row.
INSTANTIATE_TEST_SUITE_P(
    Table, SharingVariantsModeTest,
    testing::Values(ModeCase{"PlainOnly", {{Gender::boy}}, Gender::boy, FamilyMode::hidden, FamilyMode::create},
                    ModeCase{"PlainAndFamily",
                             {{Gender::girl, Gender::girlandfamily}},
                             Gender::girl,
                             FamilyMode::create,
                             FamilyMode::baby},
                    ModeCase{"OtherGendersFamilyDoesNotCount",
                             {{Gender::boy, Gender::girlandfamily}},
                             Gender::boy,
                             FamilyMode::create,
                             FamilyMode::create},
                    ModeCase{"NoPlainPicture",
                             {{Gender::boy, Gender::boyandfamily}},
                             Gender::girl,
                             FamilyMode::baby,
                             FamilyMode::disabled},
                    ModeCase{"NoBaby", std::nullopt, Gender::boy, FamilyMode::baby, FamilyMode::disabled},
                    ModeCase{"AFamilyVariantKeepsTheState",
                             {{Gender::boy}},
                             Gender::boyandfamily,
                             FamilyMode::family,
                             FamilyMode::family}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One row of the tap table. At most one of show and generate is set in a row: a stored variant is
// shown, a missing one is generated.
struct TapCase {
    const char* name;
    FamilyMode mode;
    Gender selected;
    FamilyMode after;
    std::optional<Gender> show;
    std::optional<Gender> generate;
    std::optional<QString> title; // of the state after the tap
};

class SharingVariantsTapTest : public testing::TestWithParam<TapCase> {};

TEST_P(SharingVariantsTapTest, AFamilyButtonTapShowsOrMakesTheOtherVariant)
{
    const TapCase& row = GetParam();
    // The tap only returns a decision; displaying or generating the variant is left to the caller.
    const SharingVariants::FamilyTap tap = SharingVariants::familyButtonTapped(row.mode, row.selected);
    EXPECT_EQ(tap.mode, row.after);
    EXPECT_EQ(tap.show, row.show);
    EXPECT_EQ(tap.generate, row.generate);
    EXPECT_EQ(SharingVariants::familyTitleKey(tap.mode), row.title);
}

// selected is the plain gender in every row, even in family mode, where boy leads back to boy's
// own picture. A tap on create keeps create, since the picture does not exist yet. Disabled and
// hidden pass through with nothing to show, make or title.
INSTANTIATE_TEST_SUITE_P(
    Table, SharingVariantsTapTest,
    testing::Values(TapCase{"BabyShowsTheFamily", FamilyMode::baby, Gender::girl, FamilyMode::family,
                            Gender::girlandfamily, std::nullopt, QStringLiteral("common.family.on")},
                    TapCase{"FamilyShowsTheBaby", FamilyMode::family, Gender::boy, FamilyMode::baby, Gender::boy,
                            std::nullopt, QStringLiteral("common.family.off")},
                    TapCase{"CreateMakesTheFamily", FamilyMode::create, Gender::boy, FamilyMode::create, std::nullopt,
                            Gender::boyandfamily, QStringLiteral("common.family.create")},
                    TapCase{"DisabledDoesNothing", FamilyMode::disabled, Gender::girl, FamilyMode::disabled,
                            std::nullopt, std::nullopt, std::nullopt},
                    TapCase{"HiddenDoesNothing", FamilyMode::hidden, Gender::boy, FamilyMode::hidden, std::nullopt,
                            std::nullopt, std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A new family picture is on show at once, hence family. A new plain girl has no family picture
// yet, so the button offers to create one.
TEST(SharingVariantsTest, AStoredGenerationShowsAsFamilyOrAsTheBabyToMakeAFamilyOf)
{
    EXPECT_EQ(SharingVariants::afterGeneration(Gender::girlandfamily), FamilyMode::family);
    EXPECT_EQ(SharingVariants::afterGeneration(Gender::boyandfamily), FamilyMode::family);
    EXPECT_EQ(SharingVariants::afterGeneration(Gender::girl), FamilyMode::create);
}

} // namespace
} // namespace SharingVariantsTests
