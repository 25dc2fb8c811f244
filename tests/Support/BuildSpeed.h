#pragma once

#include <chrono>

namespace BuildSpeed {

// Under the sanitizers every step of the app takes several times as long, more so on a loaded machine: the
// limits the tests and the monkey put on waiting stretch by this factor there, so that what fails is a fault
// and not the build's speed. How long the app takes is measured on the normal build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int slowdown = 4;
#else
inline constexpr int slowdown = 1;
#endif

template <class Duration> constexpr Duration forThisBuild(Duration limit)
{
    return limit * slowdown;
}

} // namespace BuildSpeed
