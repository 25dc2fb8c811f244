/*
 * Pins down text comparison by canonical Unicode equivalence: two encodings of the same letter
 * match, while letter case, trailing spaces and compatibility forms keep texts apart. Each row of
 * the table runs through both equal() and contains(), so the two have to agree.
 */
#include "Platform/Foundation/StringEquality.h"

#include <gtest/gtest.h>

namespace StringEqualityTests {
namespace {

struct EqualityCase {
    const char* name;
    QString first;
    QString second;
    bool equal;
};

class StringEqualityTest : public testing::TestWithParam<EqualityCase> {};

TEST_P(StringEqualityTest, CanonicalEquivalenceWithLetterCaseCounting)
{
    const EqualityCase& row = GetParam();
    EXPECT_EQ(StringEquality::equal(row.first, row.second), row.equal);
    // The unrelated first entry means a match has to be found beyond the head of the list.
    EXPECT_EQ(StringEquality::contains({QStringLiteral("someone else"), row.second}, row.first), row.equal);
}

// In the second row U+00EB is one code point and e with U+0308 is two, so comparing code units
// would call them different.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringEqualityTest,
    testing::Values(EqualityCase{"same", QStringLiteral("Zoë Noir"), QStringLiteral("Zoë Noir"), true},
                    EqualityCase{"precomposedAndDecomposed", QString::fromUtf8("Zo\u00eb"),
                                 QString::fromUtf8("Zoe\u0308"), true},
                    EqualityCase{"letterCase", QStringLiteral("zoë"), QStringLiteral("Zoë"), false},
                    EqualityCase{"untrimmed", QStringLiteral("Zoë "), QStringLiteral("Zoë"), false},
                    // A compatibility form is not canonically equivalent: the ligature stays its own letter.
                    EqualityCase{"compatibilityOnly", QString::fromUtf8("\ufb01n"), QStringLiteral("fin"), false}),
    [](const testing::TestParamInfo<EqualityCase>& row) { return std::string(row.param.name); });

TEST(StringEquality, AnEmptyListHoldsNothing)
{
    EXPECT_FALSE(StringEquality::contains({}, QString()));
}

} // namespace
} // namespace StringEqualityTests
