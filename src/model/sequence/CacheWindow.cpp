/*
 * Builds time windows around a position and tests them against ranges on a looping timeline, all
 * in half-open tick ranges.
 */
#include "model/sequence/CacheWindow.h"

#include "libs/core/SaturatingCast.h"

#include <algorithm>
#include <ostream>

namespace NuvexaIF {

using tovikmediatypes::kTicksPerSecond;
using tovikmediatypes::Ticks;

std::ostream& operator<<(std::ostream& ioStream, const TickRange& inRange)
{
    return ioStream << TicksToSeconds(inRange.start) << ", " << TicksToSeconds(inRange.end);
}

TickRange MakeCacheWindow(double inPosition, double inBefore, double inAfter)
{
    const auto edge = [&](double inOffset) {
        return tovikcore::SaturatingCast<Ticks>(std::ceil(inPosition * kTicksPerSecond + inOffset * kTicksPerSecond));
    };
    return {edge(-inBefore), edge(inAfter)};
}

bool RangesOverlap(const TickRange& inWindow, const TickRange& inRange, Ticks inLoopEnd)
{
    const auto meets = [&](Ticks inStart, Ticks inEnd) {
        // The comparison is strict, so ranges that only touch, and empty ones, do not meet.
        return std::max(inRange.start, inStart) < std::min(inRange.end, inEnd);
    };
    // With a loop of 10 s, a window from -1 s to 3 s also covers 9 s to 10 s, and one from 8 s to
    // 12 s also covers 0 s to 2 s.
    return meets(inWindow.start, inWindow.end) ||
           (inWindow.start < 0 && meets(inWindow.start + inLoopEnd, inLoopEnd)) ||
           (inWindow.end > inLoopEnd && meets(0, inWindow.end - inLoopEnd));
}

} // namespace NuvexaIF
