/*
 * Converts between microsecond dates and seconds in a double, counted from 1970 or from 2001. Both
 * directions pass through whole microseconds, and the 2001 forms only add or take away the fixed
 * offset.
 */
#include "Platform/Date.h"

#include <cmath>

namespace {

// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr std::chrono::seconds referenceDateOffset{978307200};

Date fromSecondsSinceEpoch(double seconds)
{
    // Rounds to the nearest microsecond: a product a hair below 290000 still gives 290000, where a
    // bare cast would give 289999.
    const auto micros = static_cast<std::chrono::microseconds::rep>(std::llround(seconds * 1'000'000.0));
    return Date{std::chrono::microseconds{micros}};
}

} // namespace

namespace DateTime {

Date now()
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

double secondsSince1970(Date date)
{
    return static_cast<double>(date.time_since_epoch().count()) / 1'000'000.0;
}

Date fromSecondsSince1970(double seconds)
{
    return fromSecondsSinceEpoch(seconds);
}

double secondsSinceReferenceDate(Date date)
{
    const auto sinceReference = date.time_since_epoch() - referenceDateOffset;
    return static_cast<double>(sinceReference.count()) / 1'000'000.0;
}

Date fromSecondsSinceReferenceDate(double seconds)
{
    // 1.5 becomes 1500000 microseconds, then 978307201.5 seconds after 1970.
    return fromSecondsSinceEpoch(seconds) + referenceDateOffset;
}

} // namespace DateTime
