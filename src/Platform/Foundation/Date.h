#pragma once

#include <chrono>
#include <optional>

// A point in time with microsecond precision. Settings store dates as seconds since 2001-01-01 UTC in a
// double; reading rounds back to the microsecond, so a stored date reads back equal.
using Date = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

namespace DateTime {

Date now();
double secondsSinceReferenceDate(Date date);
// None when `seconds` is not finite or lies outside the range a Date holds (about 146,000 years either
// side of 1970): a stored date out of range is unreadable, never moved to the nearest end.
std::optional<Date> fromSecondsSinceReferenceDate(double seconds);
// Seconds since 1970-01-01 UTC, the form the document database and the JSON lines logs use.
double secondsSince1970(Date date);
std::optional<Date> fromSecondsSince1970(double seconds);

} // namespace DateTime
