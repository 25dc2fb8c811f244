/*
 * Checks that dates survive the trip to reference-date seconds and back to the microsecond, and
 * that the reference date lies 978307200 seconds after the start of 1970.
 */
#include "Platform/Date.h"

#include <gtest/gtest.h>

TEST(DateTest, ReferenceDateSecondsRoundTripToTheMicrosecond)
{
    for (int sample = 0; sample < 1000; ++sample) {
        const Date date = DateTime::now() + std::chrono::microseconds(sample * 7919);
        EXPECT_EQ(DateTime::fromSecondsSinceReferenceDate(DateTime::secondsSinceReferenceDate(date)), date);
    }
}

TEST(DateTest, ReferenceDateIsTheFirstOf2001)
{
    EXPECT_EQ(DateTime::secondsSinceReferenceDate(DateTime::fromSecondsSince1970(978307200.0)), 0.0);
    EXPECT_EQ(DateTime::secondsSinceReferenceDate(DateTime::fromSecondsSince1970(978307201.5)), 1.5);
}
