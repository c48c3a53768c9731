#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace tovikcore {

// Truncates toward zero. A value beyond the type's range gives the nearer end of it, and NaN gives 0.
template <std::integral T>
T SaturatingCast(double inValue)
{
    using Limits = std::numeric_limits<T>;
    if (std::isnan(inValue))
        return 0;
    if (inValue <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (inValue >= static_cast<double>(Limits::max()))
        return Limits::max();
    return static_cast<T>(inValue);
}

} // namespace tovikcore
