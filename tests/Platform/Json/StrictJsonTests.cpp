/*
 * Holds JSON reading to strict rules: a text has to be well formed, and a value has to fit the
 * type, range and raw values of its field, or decoding fails instead of adjusting it. The output
 * of parse() goes through decodeRecord() for the sample record Swatch and through decode() for
 * single numbers. Further tests cover the nesting limit, the conversion of snake case keys, and
 * the RawValues table that links enum cases with their texts in both directions.
 */
#include "Platform/Json/StrictJson.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace StrictJsonTests {
namespace {

enum class Shade { light, dark };

struct Swatch {
    QString name;
    int order;
    // The one field that may be missing or null; in the other fields either makes the whole record
    // fail.
    std::optional<double> opacity;
    Shade shade;
    std::vector<QString> tags;

    static Swatch fromJson(const JsonObject& object)
    {
        return {object.required<QString>("name"), object.required<int>("order"), object.optional<double>("opacity"),
                object.required<Shade>("shade"), object.required<std::vector<QString>>("tags")};
    }
};

} // namespace
} // namespace StrictJsonTests

// A specialisation has to be declared in a namespace that encloses its template, so the test
// namespaces are closed before it and reopened after it.
template <> struct RawValues<StrictJsonTests::Shade> {
    using Shade = StrictJsonTests::Shade;
    // The order of the entries counts: allCases() is expected to return the shades in this order.
    static constexpr std::array entries{std::pair{Shade::light, "light"}, std::pair{Shade::dark, "dark"}};
};

namespace StrictJsonTests {
namespace {

struct StrictJsonCase {
    const char* name;
    const char* json;
    bool decodes;
};

class StrictJsonTest : public testing::TestWithParam<StrictJsonCase> {};

TEST_P(StrictJsonTest, DecodesOnlyWellFormedRecords)
{
    const auto parsed = StrictJson::parse(GetParam().json);
    // Failing to parse and failing to decode count alike. The && keeps an empty result from being
    // dereferenced.
    const bool decodes = parsed.has_value() && StrictJson::decodeRecord<Swatch>(*parsed).has_value();
    EXPECT_EQ(decodes, GetParam().decodes);
}

// An integer field goes by value, not spelling: 2.0 is accepted as 2, while 1.5 is refused rather
// than rounded. One bad element, such as the 1 among the tags, fails the whole record, and [1,2]
// is valid JSON that fails only because a record needs an object.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictJsonTest,
    testing::Values(
        StrictJsonCase{"complete", R"({"name":"a","order":1,"opacity":0.5,"shade":"dark","tags":["x"]})", true},
        StrictJsonCase{"optionalAbsent", R"({"name":"a","order":1,"shade":"dark","tags":[]})", true},
        StrictJsonCase{"optionalNull", R"({"name":"a","order":1,"opacity":null,"shade":"dark","tags":[]})", true},
        StrictJsonCase{"integralFloat", R"({"name":"a","order":2.0,"shade":"dark","tags":[]})", true},
        StrictJsonCase{"fractionForInteger", R"({"name":"a","order":1.5,"shade":"dark","tags":[]})", false},
        StrictJsonCase{"requiredNull", R"({"name":null,"order":1,"shade":"dark","tags":[]})", false},
        StrictJsonCase{"requiredMissing", R"({"order":1,"shade":"dark","tags":[]})", false},
        StrictJsonCase{"wrongType", R"({"name":5,"order":1,"shade":"dark","tags":[]})", false},
        StrictJsonCase{"unknownRawValue", R"({"name":"a","order":1,"shade":"grey","tags":[]})", false},
        StrictJsonCase{"badElement", R"({"name":"a","order":1,"shade":"dark","tags":["x",1]})", false},
        StrictJsonCase{"notAnObject", R"([1,2])", false}, StrictJsonCase{"malformed", R"({"name":)", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct IntegerCase {
    const char* name;
    const char* json;
    // The value as each type reads it; none when it is out of that type's range.
    std::optional<std::int64_t> asInt64;
    std::optional<int> asInt;
};

class StrictIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(StrictIntegerTest, ANumberOutOfTheFieldsRangeIsADecodingErrorNeverAWrappedValue)
{
    const auto parsed = StrictJson::parse(GetParam().json);
    ASSERT_TRUE(parsed);
    // The unnamed parameter serves only to deduce T: decoded(int{}) decodes as int, and the zero
    // passed in is not used. A DecodingError becomes nullopt, so it can be compared with the
    // table.
    const auto decoded = [&]<class T>(T) -> std::optional<T> {
        try {
            return StrictJson::decode<T>(*parsed, "n", KeyDecoding::useKeys);
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    };
    EXPECT_EQ(decoded(std::int64_t{}), GetParam().asInt64);
    EXPECT_EQ(decoded(int{}), GetParam().asInt);
}

// The rows sit on both sides of each bound. As a double, INT64_MAX rounds up to 2^63, so a check
// that a float is no greater than that would let 9.223372036854775808e18 through although it does
// not fit; -2^63 is exact and does fit. A wrapping conversion would turn uint64Max into -1 and
// twoToThe32 into 0 as an int.
INSTANTIATE_TEST_SUITE_P(
    Bounds, StrictIntegerTest,
    testing::Values(IntegerCase{"uint64Max", "18446744073709551615", std::nullopt, std::nullopt},
                    IntegerCase{"int64MaxPlusOne", "9223372036854775808", std::nullopt, std::nullopt},
                    IntegerCase{"int64Max", "9223372036854775807", INT64_MAX, std::nullopt},
                    IntegerCase{"int64Min", "-9223372036854775808", INT64_MIN, std::nullopt},
                    IntegerCase{"twoToThe32", "4294967296", 4294967296, std::nullopt},
                    IntegerCase{"intMaxPlusOne", "2147483648", 2147483648, std::nullopt},
                    IntegerCase{"intMax", "2147483647", 2147483647, 2147483647},
                    IntegerCase{"intMin", "-2147483648", -2147483648LL, INT32_MIN},
                    IntegerCase{"hugeFloat", "1e300", std::nullopt, std::nullopt},
                    IntegerCase{"negativeHugeFloat", "-1e300", std::nullopt, std::nullopt},
                    IntegerCase{"twoToThe63AsFloat", "9.223372036854775808e18", std::nullopt, std::nullopt},
                    IntegerCase{"minusTwoToThe63AsFloat", "-9.223372036854775808e18", INT64_MIN, std::nullopt},
                    IntegerCase{"wholeFloat", "3e9", 3000000000, std::nullopt},
                    IntegerCase{"smallWholeFloat", "-12.0", -12, -12}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(StrictJsonDepthTest, NestingBeyondTheLimitIsADecodingErrorAndBracketsInTextsDoNotCount)
{
    // For example, nested(3) is [[[]]], which is well formed, so only its depth can make it fail.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_TRUE(StrictJson::parse(nested(StrictJson::maxNestingDepth)));
    EXPECT_FALSE(StrictJson::parse(nested(StrictJson::maxNestingDepth + 1)));
    // 100,000 levels in 200 KB: the shape that overflowed the stack.
    EXPECT_FALSE(StrictJson::parse(nested(100'000)));
    EXPECT_FALSE(StrictJson::parse(QByteArray(100'000, '{')));
    // The object is the only real level here. The escaped quote does not end the text, so the two
    // brackets after it are still part of the text, like the 1000 before it.
    EXPECT_TRUE(StrictJson::parse(R"({"a": ")" + QByteArray(1000, '[') + R"(\"[["})"));
}

TEST(StrictJsonKeysTest, SnakeCaseKeysAreFoundByTheirCamelCaseNames)
{
    // Underscores at either end stay, those between words are dropped, and each word after the
    // first gets a capital: _private_key becomes _privateKey. Runs count as one separator, as in
    // a__b, and a key of underscores alone is unchanged.
    const std::vector<std::pair<std::string, std::string>> conversions{
        {"created_at", "createdAt"}, {"img_url", "imgUrl"}, {"_private_key", "_privateKey"},
        {"plain", "plain"},          {"a__b", "aB"},        {"trailing_", "trailing_"},
        {"USER_ID", "userId"},       {"__", "__"},
    };
    for (const auto& [snake, camel] : conversions) {
        EXPECT_EQ(JsonObject::snakeCaseToCamelCase(snake), camel) << snake;
    }

    const auto document = nlohmann::json::parse(R"({"img_url":"u"})");
    EXPECT_EQ(JsonObject(document, KeyDecoding::convertFromSnakeCase).required<QString>("imgUrl"), "u");
    // With conversion on, a key answers only to its converted name, so callers must not ask for
    // the spelling in the document.
    EXPECT_FALSE(JsonObject(document, KeyDecoding::convertFromSnakeCase).contains("img_url"));
    EXPECT_TRUE(JsonObject(document).contains("img_url"));
}

TEST(RawValuesTest, BothDirectionsComeFromOneTable)
{
    EXPECT_EQ(rawValue(Shade::dark), "dark");
    EXPECT_EQ(fromRawValue<Shade>(QString("light")), Shade::light);
    // Raw values match with letter case counting, and an unknown one gives no value instead of a
    // default.
    EXPECT_FALSE(fromRawValue<Shade>(QString("Light")).has_value());
    EXPECT_EQ(allCases<Shade>(), (std::array{Shade::light, Shade::dark}));
}

} // namespace
} // namespace StrictJsonTests
