/*
 * Converts between a track's timestamps, ticks and sample numbers. Products are formed in 128 bits
 * and results clamped to kBound, so extreme input gives a far-off value instead of an overflow.
 */
#include "libs/medialink/file/MediaFile.h"

#include <algorithm>

namespace vantrel {
namespace {

using tovikmediatypes::kTicksPerSecond;
using tovikmediatypes::Ticks;
using Wide = __int128_t;

// Times come from hosts and timestamps from damaged files. Within this bound, sums of a few cannot overflow.
constexpr int64_t kBound = int64_t{1} << 60;

int64_t Saturate(Wide inValue)
{
    return static_cast<int64_t>(std::clamp<Wide>(inValue, -kBound, kBound));
}

Wide FloorDivide(Wide inValue, Wide inDivisor)
{
    // Division in C++ drops towards zero, so a negative remainder takes one more off: -7 / 2 gives
    // -3, then -4. The divisor must be positive.
    return inValue / inDivisor - (inValue % inDivisor < 0 ? 1 : 0);
}

int64_t RoundedQuotient(Wide inValue, Wide inDivisor)
{
    // Halves go up: 5 / 2 becomes 12 / 4 = 3, and -5 / 2 becomes -8 / 4 = -2.
    return Saturate(FloorDivide(2 * inValue + inDivisor, 2 * inDivisor));
}

} // namespace

Ticks Track::TimeOf(int64_t inTimestamp) const
{
    // Clamped before the multiplication by ticks, which could otherwise pass 128 bits.
    const Wide steps = Saturate((Wide{inTimestamp} - firstTimestamp) * timeBase.num);
    return Saturate(firstTime + FloorDivide(steps * kTicksPerSecond, timeBase.den));
}

int64_t Track::TimestampAt(Ticks inTime) const
{
    const Wide sinceFirst = Wide{inTime} - firstTime;
    // Rounds down, so a time between two timestamps gives the earlier.
    return Saturate(firstTimestamp + FloorDivide(sinceFirst * timeBase.den, Wide{kTicksPerSecond} * timeBase.num));
}

int64_t Track::StepsIn(Ticks inDuration) const
{
    // A duration shorter than half a step still counts as one.
    return std::max<int64_t>(1, RoundedQuotient(Wide{inDuration} * timeBase.den, Wide{kTicksPerSecond} * timeBase.num));
}

int64_t NearestSample(const tovikmediatypes::RatioTime& inTime, int inSampleRate)
{
    return RoundedQuotient(Wide{inTime.numerator()} * inSampleRate, inTime.denominator());
}

int64_t NearestSample(Ticks inTime, int inSampleRate)
{
    return RoundedQuotient(Wide{inTime} * inSampleRate, kTicksPerSecond);
}

} // namespace vantrel
