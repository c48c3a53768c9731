#include "libs/player/PlaybackClock.h"

#include <algorithm>

namespace tovikplayer {
namespace {

// The share of its lag that the clock makes up at each pull. Some devices pull several blocks in a burst, and jumping
// with them would drop pictures.
constexpr double kCatchUp = 0.125;

} // namespace

void PlaybackClock::Reset(int64_t inPosition)
{
    mPulled = inPosition;
    mAnchorPosition = static_cast<double>(inPosition);
}

void PlaybackClock::Advance(int64_t inCount, TimePoint inNow)
{
    const double position = Interpolate(inNow);
    mAnchorPosition = position + (static_cast<double>(mPulled) - position) * kCatchUp;
    mAnchorTime = inNow;
    mPulled += inCount;
}

double PlaybackClock::Interpolate(TimePoint inNow) const
{
    const double seconds = std::max(std::chrono::duration<double>(inNow - mAnchorTime).count(), 0.0);
    return std::min(mAnchorPosition + seconds * mSampleRate, static_cast<double>(mPulled));
}

} // namespace tovikplayer
