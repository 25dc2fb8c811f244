#include "Platform/Foundation/Date.h"

#include <cmath>
#include <limits>

namespace {

// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr std::chrono::seconds referenceDateOffset{978307200};

// Half the microseconds an int64 counts, so a date within it can still be moved by the reference offset
// and compared without overflowing.
constexpr double maxMagnitudeSeconds = 4'611'686'018'427.0;

std::optional<Date> fromSecondsSinceEpoch(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > maxMagnitudeSeconds) {
        return std::nullopt;
    }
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

std::optional<Date> fromSecondsSince1970(double seconds)
{
    return fromSecondsSinceEpoch(seconds);
}

double secondsSinceReferenceDate(Date date)
{
    constexpr auto offsetMicros = std::chrono::microseconds(referenceDateOffset).count();
    const auto micros = date.time_since_epoch().count();
    // The subtraction in whole microseconds keeps the value exact; only a date within 31 years of the
    // earliest one a Date holds would overflow it.
    if (micros < std::numeric_limits<decltype(micros)>::min() + offsetMicros) {
        return static_cast<double>(micros) / 1'000'000.0 - static_cast<double>(referenceDateOffset.count());
    }
    return static_cast<double>(micros - offsetMicros) / 1'000'000.0;
}

std::optional<Date> fromSecondsSinceReferenceDate(double seconds)
{
    const auto sinceEpoch = fromSecondsSinceEpoch(seconds);
    return sinceEpoch ? std::optional(*sinceEpoch + referenceDateOffset) : std::nullopt;
}

} // namespace DateTime
