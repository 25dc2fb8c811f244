#pragma once

#include <chrono>

namespace Monkey {

// Under the sanitizers every step of the app takes several times as long, more so on a loaded machine: the
// monkey's limits on time stretch by this factor there, so that what fails a seed is a fault and not the
// build's speed. How long the app takes is measured on the normal build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int buildSlowdown = 4;
#else
inline constexpr int buildSlowdown = 1;
#endif

template <class Duration> constexpr Duration forThisBuild(Duration limit)
{
    return limit * buildSlowdown;
}

} // namespace Monkey
