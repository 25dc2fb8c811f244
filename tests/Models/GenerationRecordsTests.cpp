/*
 * Decodes Generation and Character records from JSON documents of the kind the backend stores,
 * with timestamps wrapped by DocumentValue. Two builders supply complete valid documents, and the
 * tests decode these first to show that they are good. The malformed cases then apply one change
 * each to a new copy, so a refusal can be traced to that change alone. Optional fields get
 * separate checks for null and for a missing key, since the two are not treated alike everywhere.
 */
#include "Models/Character.h"
#include "Models/Generation.h"
#include "Platform/Backend/DocumentValue.h"

#include <limits>

#include <gtest/gtest.h>

namespace GenerationRecordsTests {
namespace {

// The fraction .123456 uses all six decimals, so a timestamp cut to seconds or milliseconds on the
// way would compare unequal.
const Date writtenAt{std::chrono::microseconds{1'700'000'000'123'456}};

nlohmann::json validGeneration()
{
    return {{"created_at", DocumentValue::timestamp(writtenAt)},
            {"id", "g1"},
            {"theme_id", "space"},
            {"type", "theme"},
            {"url", "https://example.org/out.jpg"},
            {"user_id", "u1"},
            {"status", "completed"}};
}

nlohmann::json validCharacter()
{
    // created_at is null here and still valid; dropping the key altogether makes the document
    // malformed.
    return {{"id", "c1"}, {"type", "grand_mother"}, {"img_url", "https://example.org/c1.jpg"}, {"created_at", nullptr}};
}

using Damage = std::function<void(nlohmann::json&)>;

TEST(GenerationTest, DecodesTimestampsAndOptionalUrl)
{
    const auto decoded = StrictJson::decodeRecord<Generation>(validGeneration());
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, (Generation{writtenAt, "g1", "space", "theme", "https://example.org/out.jpg", "u1",
                                    GenerationStatus::completed}));

    nlohmann::json pending = validGeneration();
    // A null timestamp is accepted and reads as no date, which differs from url: that one may be
    // null or left out.
    pending["created_at"] = nullptr;
    pending["status"] = "pending";
    pending.erase("url");
    const auto notYetStamped = StrictJson::decodeRecord<Generation>(pending);
    ASSERT_TRUE(notYetStamped) << notYetStamped.error().message;
    EXPECT_EQ(notYetStamped->createdAt, std::nullopt);
    EXPECT_EQ(notYetStamped->url, std::nullopt);
    EXPECT_EQ(notYetStamped->status, GenerationStatus::pending);

    pending["url"] = nullptr;
    EXPECT_EQ(StrictJson::decodeRecord<Generation>(pending)->url, std::nullopt);

    Generation withoutUrl = *decoded;
    // Shows that equality takes url into account, without which the comparisons of whole records
    // above would prove less.
    withoutUrl.url.reset();
    EXPECT_NE(withoutUrl, *decoded);
}

TEST(GenerationTest, EveryMalformedDocumentYieldsNoGeneration)
{
    const std::vector<std::pair<const char*, Damage>> cases{
        {"no created_at key", [](auto& json) { json.erase("created_at"); }},
        {"created_at as seconds", [](auto& json) { json["created_at"] = 1700000000; }},
        {"created_at with fractional micros",
         [](auto& json) {
             // Microseconds must be a whole number; 1.5 is refused, not rounded.
             json["created_at"] = {{"$timestamp", 1.5}};
         }},
        // Above the signed range: never wrapped to a date before 1970.
        {"created_at at 2^63 micros",
         [](auto& json) {
             // This is 9223372036854775808, one more than a signed 64-bit count can hold.
             json["created_at"] = {{"$timestamp", std::uint64_t(1) << 63}};
         }},
        {"created_at at 2^64-1 micros",
         [](auto& json) {
             // Read as signed, these bits would mean -1, one microsecond before 1970.
             json["created_at"] = {{"$timestamp", std::numeric_limits<std::uint64_t>::max()}};
         }},
        {"numeric url", [](auto& json) { json["url"] = 5; }},
        {"unknown status", [](auto& json) { json["status"] = "running"; }},
        {"null status", [](auto& json) { json["status"] = nullptr; }},
        {"missing user", [](auto& json) { json.erase("user_id"); }},
        {"numeric theme", [](auto& json) { json["theme_id"] = 12; }},
        {"missing type", [](auto& json) { json.erase("type"); }},
    };
    for (const auto& [name, damage] : cases) {
        // Built anew for each case, so damage does not carry over to the next one.
        nlohmann::json document = validGeneration();
        damage(document);
        EXPECT_FALSE(StrictJson::decodeRecord<Generation>(document)) << name;
    }
}

TEST(CharacterTest, DecodesAndRejectsMalformedDocuments)
{
    const auto decoded = StrictJson::decodeRecord<Character>(validCharacter());
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, (Character{"c1", CharacterType::grandMother, "https://example.org/c1.jpg", std::nullopt}));

    // Unlike the url of a Generation, img_url may not be null.
    const std::vector<std::pair<const char*, Damage>> cases{
        {"input type instead of character type", [](auto& json) { json["type"] = "child"; }},
        {"missing created_at", [](auto& json) { json.erase("created_at"); }},
        {"null image address", [](auto& json) { json["img_url"] = nullptr; }},
        {"numeric id", [](auto& json) { json["id"] = 1; }},
    };
    for (const auto& [name, damage] : cases) {
        nlohmann::json document = validCharacter();
        damage(document);
        EXPECT_FALSE(StrictJson::decodeRecord<Character>(document)) << name;
    }
}

} // namespace
} // namespace GenerationRecordsTests
