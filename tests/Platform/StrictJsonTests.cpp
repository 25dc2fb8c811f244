/*
 * Checks a JSON decoder that refuses a whole record when one field does not fit, rather than
 * filling in a default. Rows of JSON text are parsed and then decoded into a small sample record,
 * and the success of both steps together is compared. Separate tests cover the conversion of snake
 * case keys and the table that ties enum values to their texts.
 */
#include "Platform/Json/StrictJson.h"

#include <gtest/gtest.h>

namespace {

enum class Shade { light, dark };

struct Swatch {
    QString name;
    int order;
    std::optional<double> opacity;
    Shade shade;
    std::vector<QString> tags;

    // The values fill the members by position, so their order here must stay that of the
    // declarations above.
    static Swatch fromJson(const JsonObject& object)
    {
        return {object.required<QString>("name"), object.required<int>("order"), object.optional<double>("opacity"),
                object.required<Shade>("shade"), object.required<std::vector<QString>>("tags")};
    }
};

} // namespace

// Stands outside the unnamed namespace because a specialisation has to be declared where it can
// belong to the primary template. The order of the entries is also the order allCases returns.
template <> struct RawValues<Shade> {
    static constexpr std::array entries{std::pair{Shade::light, "light"}, std::pair{Shade::dark, "dark"}};
};

struct StrictJsonCase {
    const char* name;
    const char* json;
    bool decodes;
};

class StrictJsonTest : public testing::TestWithParam<StrictJsonCase> {};

TEST_P(StrictJsonTest, DecodesOnlyWellFormedRecords)
{
    const auto parsed = StrictJson::parse(GetParam().json);
    // The check of parsed comes first, so a text that did not parse is never dereferenced and
    // counts as not decoding.
    const bool decodes = parsed.has_value() && StrictJson::decodeRecord<Swatch>(*parsed).has_value();
    EXPECT_EQ(decodes, GetParam().decodes);
}

// The numbers turn on loss: 2.0 decodes as an int, 1.5 does not. Null passes for the optional
// opacity but not for the required name, and one bad tag fails the record.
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
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrictJsonKeysTest, SnakeCaseKeysAreFoundByTheirCamelCaseNames)
{
    // An underscore at either end stays, while an inner run goes and raises the next letter:
    // "_private_key" gives "_privateKey" and "a__b" gives "aB". Capitals are lowered first, so
    // "USER_ID" gives "userId".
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
    // Under conversion a key is known by its converted name alone; the document's own spelling
    // works without it.
    EXPECT_FALSE(JsonObject(document, KeyDecoding::convertFromSnakeCase).contains("img_url"));
    EXPECT_TRUE(JsonObject(document).contains("img_url"));
}

TEST(RawValuesTest, BothDirectionsComeFromOneTable)
{
    EXPECT_EQ(rawValue(Shade::dark), "dark");
    EXPECT_EQ(fromRawValue<Shade>(QString("light")), Shade::light);
    // Raw values match by exact letter case.
    EXPECT_FALSE(fromRawValue<Shade>(QString("Light")).has_value());
    EXPECT_EQ(allCases<Shade>(), (std::array{Shade::light, Shade::dark}));
}
