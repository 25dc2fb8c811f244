/*
 * Pins down how catalogue records are decoded from JSON, and the vocabulary around them: raw
 * strings, titles, the mapping from input types to character types, and icon modes. The decoding
 * tests begin with a valid document, and each malformed case damages a fresh copy of it in one
 * place, so a rejection can be put down to that one change. The mapping test walks a table and
 * compares it with the full lists of enum values, so it also notices what the table leaves out.
 */
#include "Models/GenerationCategory.h"
#include "Models/GenerationTheme.h"
#include "Models/InputOption.h"

#include <gtest/gtest.h>

namespace ThemeCatalogueRecordsTests {
namespace {

// Each call parses a new document, so a test may change its own freely. The "extra" key belongs to
// no field and is there to show that unknown keys do not stop the decoding.
nlohmann::json validTheme()
{
    return nlohmann::json::parse(R"({
        "id": "space", "title": "Space Explorers",
        "cover_img_urls": ["https://example.org/a.png"], "cover_input_img_urls": [],
        "input_types": ["grand_parent", "pet"], "output_type": "image", "requires": "anything",
        "category": "adventures", "disabled": false, "order": 3, "extra": {"ignored": true}
    })");
}

// damage changes the document in place; name is printed when the damaged document is accepted
// after all.
struct MalformedCase {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
};

TEST(GenerationCategoryTest, DecodesItsThreeFieldsIgnoringOthersAndFailsOnEachMalformedValue)
{
    const nlohmann::json valid = {{"id", "family"}, {"order", 2}, {"title", "Family"}, {"colour", "red"}};
    const auto decoded = StrictJson::decodeRecord<GenerationCategory>(valid);
    // On failure the decoder's own message is printed, and the test ends before the missing record
    // is read.
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, (GenerationCategory{"family", 2, "Family"}));

    const std::vector<MalformedCase> cases{
        {"missing title", [](auto& json) { json.erase("title"); }},
        {"null id", [](auto& json) { json["id"] = nullptr; }},
        {"fractional order", [](auto& json) { json["order"] = 2.5; }},
        {"order as text", [](auto& json) { json["order"] = "2"; }},
        {"numeric title", [](auto& json) { json["title"] = 7; }},
    };
    for (const auto& [name, damage] : cases) {
        // The copy is made anew for each case; otherwise the damages would add up, and a later
        // case could fail because of an earlier one.
        nlohmann::json document = valid;
        damage(document);
        EXPECT_FALSE(StrictJson::decodeRecord<GenerationCategory>(document)) << name;
    }
    // Well-formed JSON that is not an object is refused as well.
    EXPECT_FALSE(StrictJson::decodeRecord<GenerationCategory>(nlohmann::json::array()));
}

TEST(GenerationThemeTest, DecodesInputSlotsInOrder)
{
    const auto decoded = StrictJson::decodeRecord<GenerationTheme>(validTheme());
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->inputTypes, (std::vector{InputType::grandParent, InputType::pet}));
    EXPECT_EQ(decoded->outputType, OutputType::image);
    EXPECT_EQ(decoded->coverImgUrls, std::vector<QString>{"https://example.org/a.png"});
    // An empty list is a valid value, unlike the null and the plain text among the malformed cases
    // below.
    EXPECT_TRUE(decoded->coverInputImgUrls.empty());
    EXPECT_EQ(decoded->order, 3);

    // One changed field is enough to make two themes unequal, so the comparison takes in disabled
    // as well.
    GenerationTheme enabled = *decoded;
    enabled.disabled = true;
    EXPECT_NE(enabled, *decoded);
}

TEST(GenerationThemeTest, EveryMalformedDocumentFailsAsAWhole)
{
    // Nothing is repaired or converted: "uncle" after two known input types fails the record
    // instead of being dropped from the list, 0 does not pass for false, and 1.25 is not cut to 1.
    const std::vector<MalformedCase> cases{
        {"unknown input type among known ones", [](auto& json) { json["input_types"].push_back("uncle"); }},
        {"unknown output type", [](auto& json) { json["output_type"] = "gif"; }},
        {"missing requires", [](auto& json) { json.erase("requires"); }},
        {"null cover list", [](auto& json) { json["cover_img_urls"] = nullptr; }},
        {"cover list of numbers",
         [](auto& json) {
             json["cover_img_urls"] = {1, 2};
         }},
        {"cover list as text", [](auto& json) { json["cover_input_img_urls"] = "a.png"; }},
        {"disabled as number", [](auto& json) { json["disabled"] = 0; }},
        {"fractional order", [](auto& json) { json["order"] = 1.25; }},
        {"missing category", [](auto& json) { json.erase("category"); }},
        {"input type as number", [](auto& json) { json["input_types"] = {3}; }},
    };
    for (const auto& [name, damage] : cases) {
        nlohmann::json document = validTheme();
        damage(document);
        EXPECT_FALSE(StrictJson::decodeRecord<GenerationTheme>(document)) << name;
    }
}

TEST(InputTypeTest, MapsToCharacterTypesAndCompatibleCharactersByTheTable)
{
    using enum CharacterType;
    // An input type has one character type for uploads but may accept several characters: child is
    // uploaded as boy and accepts girl and boy, while celebrity is uploaded as father and accepts
    // no character.
    struct Row {
        InputType input;
        const char* title;
        CharacterType uploadedAs;
        std::vector<CharacterType> compatible;
    };
    const std::vector<Row> table{
        {InputType::girl, "Girl", girl, {girl}},
        {InputType::boy, "Boy", boy, {boy}},
        {InputType::child, "Child", boy, {girl, boy}},
        {InputType::mother, "Mom", mother, {mother}},
        {InputType::father, "Dad", father, {father}},
        {InputType::parent, "Parent", father, {mother, father}},
        {InputType::grandMother, "Grandma", grandMother, {grandMother}},
        {InputType::grandFather, "Grandpa", grandFather, {grandFather}},
        {InputType::grandParent, "Grand Parent", grandFather, {grandMother, grandFather}},
        {InputType::pet, "Pet", pet, {pet}},
        {InputType::celebrity, "Celebrity", father, {}},
    };
    // An input type added without a row here makes the sizes differ, so the mapping cannot grow
    // unnoticed.
    ASSERT_EQ(table.size(), allCases<InputType>().size());
    for (const auto& row : table) {
        const QString raw = rawValue(row.input);
        EXPECT_EQ(InputTypes::title(row.input), row.title) << raw.toStdString();
        EXPECT_EQ(InputTypes::characterType(row.input), row.uploadedAs) << raw.toStdString();
        for (const CharacterType character : allCases<CharacterType>()) {
            // Each character is tried, not just the listed ones, so a wrongly accepted one shows
            // too. For parent the count is 1 for mother and father and 0 for the rest, and
            // isCompatible must agree each time.
            EXPECT_EQ(InputTypes::isCompatible(row.input, character),
                      std::ranges::count(row.compatible, character) == 1)
                << raw.toStdString() << " with " << rawValue(character).toStdString();
        }
    }
}

TEST(ThemeVocabularyTest, RawValuesAreTheWireValues)
{
    // The spelling follows no single pattern, "grand_parent" having an underscore and
    // "cameraGallery" a capital, so a raw value cannot be worked out from the enumerator's name.
    EXPECT_EQ(rawValue(InputType::grandParent), "grand_parent");
    EXPECT_EQ(rawValue(CharacterType::grandMother), "grand_mother");
    EXPECT_EQ(rawValue(OutputType::video), "video");
    EXPECT_EQ(rawValue(InputOption::cameraGallery), "cameraGallery");
    // "child" is an input type only: no character is of that type.
    EXPECT_EQ(fromRawValue<CharacterType>(std::string_view("child")), std::nullopt);
}

TEST(InputOptionIconTest, CameraIsATintedShapeAndTheIllustrationsKeepTheirColours)
{
    const std::vector<std::pair<InputOption, ImageRenderingMode>> cases{
        {InputOption::cameraGallery, ImageRenderingMode::alwaysTemplate},
        {InputOption::character, ImageRenderingMode::original},
        {InputOption::celebrity, ImageRenderingMode::original},
    };
    for (const auto& [option, mode] : cases) {
        const AssetImage icon = InputOptions::icon(option);
        // The content is checked beside the mode, since an icon without a picture could still
        // carry the right mode.
        EXPECT_FALSE(icon.isEmpty()) << rawValue(option).toStdString();
        EXPECT_EQ(icon.renderingMode, mode) << rawValue(option).toStdString();
    }
}

} // namespace
} // namespace ThemeCatalogueRecordsTests
