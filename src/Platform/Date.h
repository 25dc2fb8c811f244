#pragma once

#include <chrono>

// A point in time with microsecond precision. Settings store dates as seconds since 2001-01-01 UTC in a
// double; reading rounds back to the microsecond, so a stored date reads back equal.
using Date = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

namespace DateTime {

Date now();
double secondsSinceReferenceDate(Date date);
Date fromSecondsSinceReferenceDate(double seconds);
// Seconds since 1970-01-01 UTC, the form the document database and the JSON lines logs use.
double secondsSince1970(Date date);
Date fromSecondsSince1970(double seconds);

} // namespace DateTime
