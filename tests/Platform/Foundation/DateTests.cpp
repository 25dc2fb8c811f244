/*
 * Checks the conversions between dates and seconds held as doubles, counted from 1970 or from the
 * reference date. Turning seconds into a date gives an optional that is empty when the value does
 * not fit. The opposite direction gives a plain number and has to cope with any date.
 */
#include "Platform/Foundation/Date.h"

#include <gtest/gtest.h>

#include <limits>

namespace DateTests {
namespace {

TEST(DateTest, ReferenceDateSecondsRoundTripToTheMicrosecond)
{
    // The odd step gives each sample a different fraction of a second. Doubles of this size lie
    // about 0.0000001 apart, fine enough to hold a microsecond.
    for (int sample = 0; sample < 1000; ++sample) {
        const Date date = DateTime::now() + std::chrono::microseconds(sample * 7919);
        EXPECT_EQ(DateTime::fromSecondsSinceReferenceDate(DateTime::secondsSinceReferenceDate(date)), date);
    }
}

TEST(DateTest, ReferenceDateIsTheFirstOf2001)
{
    EXPECT_EQ(DateTime::secondsSinceReferenceDate(*DateTime::fromSecondsSince1970(978307200.0)), 0.0);
    EXPECT_EQ(DateTime::secondsSinceReferenceDate(*DateTime::fromSecondsSince1970(978307201.5)), 1.5);
}

TEST(DateTest, SecondsOutsideTheRangeOfADateAreRefusedNeverClamped)
{
    for (const double seconds : {1e300, -1e300, 9.3e12, -9.3e12, 4.7e12, std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(DateTime::fromSecondsSinceReferenceDate(seconds), std::nullopt) << seconds;
        EXPECT_EQ(DateTime::fromSecondsSince1970(seconds), std::nullopt) << seconds;
    }
    // 100,000 years either side still reads.
    for (const double seconds : {3.2e12, -3.2e12}) {
        const auto date = DateTime::fromSecondsSinceReferenceDate(seconds);
        ASSERT_TRUE(date) << seconds;
        EXPECT_EQ(DateTime::secondsSinceReferenceDate(*date), seconds);
    }
}

TEST(DateTest, TheEarliestDatesGiveTheirSecondsWithoutOverflowing)
{
    // Subtracting the reference offset from this count in 64-bit microseconds would overflow.
    const Date earliest{std::chrono::microseconds{std::numeric_limits<std::int64_t>::min()}};
    EXPECT_LT(DateTime::secondsSinceReferenceDate(earliest), -9.2e12);
}

} // namespace
} // namespace DateTests
