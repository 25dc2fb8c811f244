/*
 * Runs a table of queries over six in-memory documents and compares the ids that come back, then
 * checks path validation and the resolving of server timestamps. Each table row builds its query
 * by chaining, and the one parameterised test evaluates it against a freshly built list, so rows
 * share no state. Ids are compared as a sequence, so a row checks order as well as membership.
 */
#include "Platform/Backend/DocumentQueryEvaluation.h"
#include "Platform/Backend/DocumentValue.h"

#include <gtest/gtest.h>

namespace DocumentQueryEvaluationTests {
namespace {

DocumentSnapshot document(const char* id, nlohmann::json data)
{
    return {id, QStringLiteral("generations/") + id, true, std::move(data)};
}

// created_at runs 100, 300, 200, null, 250 and absent, so time order differs from insertion order,
// and a null value (d) can be told from a field that is not there (f).
std::vector<DocumentSnapshot> generations()
{
    const auto at = [](int seconds) { return DocumentValue::timestamp(*DateTime::fromSecondsSince1970(seconds)); };
    return {
        document("a", {{"user_id", "u1"}, {"type", "theme"}, {"created_at", at(100)}}),
        document("b", {{"user_id", "u1"}, {"type", "baby"}, {"created_at", at(300)}}),
        document("c", {{"user_id", "u2"}, {"type", "theme"}, {"created_at", at(200)}}),
        document("d", {{"user_id", "u1"}, {"type", "theme"}, {"created_at", nullptr}}),
        document("e", {{"user_id", "u1"}, {"type", "theme"}, {"created_at", at(250)}}),
        document("f", {{"user_id", "u1"}, {"type", "theme"}}),
    };
}

struct QueryCase {
    const char* name;
    DocumentQuery query;
    std::vector<QString> expectedIds;
};

class DocumentQueryEvaluationTest : public testing::TestWithParam<QueryCase> {};

TEST_P(DocumentQueryEvaluationTest, FiltersOrdersAndLimits)
{
    std::vector<QString> ids;
    for (const auto& snapshot : evaluateQuery(GetParam().query, generations()).documents) {
        ids.push_back(snapshot.id);
    }
    EXPECT_EQ(ids, GetParam().expectedIds);
}

// In newestFirst the filters leave a, d, e and f, ordering drops f, and descending 250, 100, null
// gives e, a, d. limitAfterOrder expects b and e; a limit applied before the sort would keep a and
// b instead.
INSTANTIATE_TEST_SUITE_P(
    Queries, DocumentQueryEvaluationTest,
    testing::Values(
        QueryCase{"insertionOrder", DocumentQuery{"generations"}, {"a", "b", "c", "d", "e", "f"}},
        QueryCase{"oneFilter", DocumentQuery{"generations"}.whereEqualTo("user_id", "u2"), {"c"}},
        QueryCase{"twoFilters",
                  DocumentQuery{"generations"}.whereEqualTo("user_id", "u1").whereEqualTo("type", "theme"),
                  {"a", "d", "e", "f"}},
        // Documents without the ordered field are left out; null sorts before every timestamp.
        QueryCase{
            "ascendingWithNull", DocumentQuery{"generations"}.ordered("created_at", false), {"d", "a", "c", "e", "b"}},
        QueryCase{"newestFirst",
                  DocumentQuery{"generations"}
                      .whereEqualTo("user_id", "u1")
                      .whereEqualTo("type", "theme")
                      .ordered("created_at", true),
                  {"e", "a", "d"}},
        QueryCase{"limitAfterOrder", DocumentQuery{"generations"}.ordered("created_at", true).limited(2), {"b", "e"}},
        QueryCase{"limitZero", DocumentQuery{"generations"}.limited(0), {}},
        QueryCase{"filterOnMissingValue", DocumentQuery{"generations"}.whereEqualTo("type", "pet"), {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A collection path has an odd number of segments and a document path an even one:
// users/u1/characters has three, generations/abc-1 has two.
TEST(DocumentPathTest, SegmentsMustBeSafeAndCountRight)
{
    EXPECT_TRUE(isValidCollectionPath("themes"));
    EXPECT_TRUE(isValidCollectionPath("users/u1/characters"));
    EXPECT_TRUE(isValidDocumentPath("generations/abc-1"));
    // "users/../characters" has a valid count of three, so it is the ".." segment that rules it
    // out.
    for (const char* bad : {"", "users/u1", "a//b", "../x", "users/../characters"}) {
        EXPECT_FALSE(isValidCollectionPath(bad)) << bad;
    }
    for (const char* bad : {"generations", "generations/", "generations/a b", "generations/a.b", "/generations/a"}) {
        EXPECT_FALSE(isValidDocumentPath(bad)) << bad;
    }
}

TEST(DocumentValueTest, ServerTimestampsResolveEverywhereInTheTree)
{
    const Date now = DateTime::now();
    // The second marker sits one object deeper, which a resolver that looked at top-level fields
    // alone would leave in place.
    const auto resolved = DocumentValue::resolvingServerTimestamps(
        {{"created_at", DocumentValue::serverTimestamp()}, {"nested", {{"at", DocumentValue::serverTimestamp()}}}},
        now);
    EXPECT_EQ(DocumentValue::timestampValue(resolved["created_at"]), now);
    EXPECT_EQ(DocumentValue::timestampValue(resolved["nested"]["at"]), now);
}

} // namespace
} // namespace DocumentQueryEvaluationTests
