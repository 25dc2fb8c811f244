/*
 * Checks that a counted text takes the singular or plural form of its count, with the number
 * filled in, and that a key without a text of its own is returned as the text.
 */
#include "Platform/Foundation/Localization.h"

#include <gtest/gtest.h>

namespace LocalizationTests {
namespace {

TEST(LocalizationTest, CountedTextsTakeThePluralFormOfTheirCount)
{
    // English uses the singular for 1 alone, so 21 must stay plural although it ends in 1.
    const std::vector<std::pair<long long, QString>> table = {
        {0, "0 photos"}, {1, "1 photo"}, {2, "2 photos"}, {21, "21 photos"}};
    for (const auto& [count, text] : table) {
        EXPECT_EQ(localized("%lld photos", count), text) << count;
    }
    EXPECT_EQ(localized("%lld photos"), "%lld photos") << "without a count: the general form";
    EXPECT_EQ(localized("%lld unknown things", 3), "3 unknown things") << "a key without a text is its own text";
    EXPECT_EQ(localized("Cancel", 1), "Cancel") << "a text without plural forms serves every count";
}

} // namespace
} // namespace LocalizationTests
