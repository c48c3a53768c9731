/*
 * Converts between ticks and exact seconds, with Rescale doing the arithmetic.
 */
#include "libs/mediatypes/Time.h"

#include <algorithm>
#include <limits>

namespace tovikmediatypes {

RatioTime TimeToRatioTime(Ticks inTime)
{
    return {inTime, kTicksPerSecond};
}

Ticks RatioTimeToTicks(const RatioTime& inTime)
{
    return Rescale(inTime.numerator(), kTicksPerSecond, inTime.denominator());
}

int64_t Rescale(int64_t inValue, int64_t inNumerator, int64_t inDenominator)
{
    using Limits = std::numeric_limits<int64_t>;
    // The 128-bit product can't overflow; inDenominator must not be 0. 1001/30000 of a second
    // gives 8475667200 ticks.
    const __int128 exact = __int128{inValue} * inNumerator / inDenominator;
    return static_cast<int64_t>(std::clamp<__int128>(exact, Limits::min(), Limits::max()));
}

} // namespace tovikmediatypes
