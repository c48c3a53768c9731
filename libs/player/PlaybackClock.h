#pragma once

#include <chrono>
#include <cstdint>

namespace tovikplayer {

// Turns the samples that the device pulls, a block at a time, into a position that rises smoothly. It never falls and
// never passes the samples pulled, so it follows the device's crystal and stands still when the device does.
class PlaybackClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit PlaybackClock(int64_t inSampleRate) : mSampleRate(static_cast<double>(inSampleRate)) {}

    void Reset(int64_t inPosition);
    // The device has just taken this many further samples.
    void Advance(int64_t inCount, TimePoint inNow);

    int64_t Read(TimePoint inNow) const { return static_cast<int64_t>(Interpolate(inNow)); }
    // The first sample that the device has not taken.
    int64_t GetPulled() const { return mPulled; }

private:
    double Interpolate(TimePoint inNow) const;

    const double mSampleRate;
    int64_t mPulled = 0;
    double mAnchorPosition = 0.0;
    TimePoint mAnchorTime;
};

} // namespace tovikplayer
