#pragma once

#include <chrono>

// Every animation and timer of the UI kit takes its length through here, so a test can run them faster
// without changing what they do.
namespace AnimationTiming {

// 1 in the application; tests lower it.
inline double speedFactor = 1.0;

inline std::chrono::milliseconds scaled(std::chrono::milliseconds nominal)
{
    return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(nominal.count()) * speedFactor));
}

inline std::chrono::milliseconds seconds(double nominalSeconds)
{
    return scaled(std::chrono::milliseconds(static_cast<long long>(nominalSeconds * 1000.0)));
}

} // namespace AnimationTiming
