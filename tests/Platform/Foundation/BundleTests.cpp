#include "Platform/Foundation/Bundle.h"

#include <gtest/gtest.h>

namespace BundleTests {
namespace {

TEST(BundleTest, VersionSummaryJoinsNameVersionAndBuildInThatOrder)
{
    // The shipped values differ from one another, so a swapped or missing part shows.
    EXPECT_EQ(Bundle::versionSummary(), "corvel 0.1.0 (1)");
}

TEST(BundleTest, AMissingKeyReadsAsTheEmptyText)
{
    EXPECT_EQ(Bundle::infoString("CFBundleIdentifierThatIsNotThere"), QString());
}

} // namespace
} // namespace BundleTests
