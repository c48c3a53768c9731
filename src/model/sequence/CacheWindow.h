#pragma once

#include "libs/mediatypes/Time.h"

#include <iosfwd>

namespace NuvexaIF {

// The times from start up to, but not including, end.
struct TickRange {
    tovikmediatypes::Ticks start;
    tovikmediatypes::Ticks end;
};

// Writes both ends in seconds.
std::ostream& operator<<(std::ostream& ioStream, const TickRange& inRange);

// The window that reaches the given seconds to either side of a position.
TickRange MakeCacheWindow(double inPosition, double inBefore, double inAfter);

// Whether the window meets the range on a timeline that loops from inLoopEnd back to 0: what sticks out at one end
// of the loop also covers the other.
bool RangesOverlap(const TickRange& inWindow, const TickRange& inRange, tovikmediatypes::Ticks inLoopEnd);

// For traces and dumps.
inline double TicksToSeconds(tovikmediatypes::Ticks inTime)
{
    return static_cast<double>(inTime) / tovikmediatypes::kTicksPerSecond;
}

} // namespace NuvexaIF
