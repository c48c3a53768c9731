#pragma once

#include <boost/rational.hpp>

#include <cstdint>

namespace tovikmediatypes {

// A time or a duration in units so fine that every common frame and sample rate divides a second exactly.
using Ticks = int64_t;
inline constexpr Ticks kTicksPerSecond = 254'016'000'000;

// A time in seconds.
using RatioTime = boost::rational<int64_t>;

RatioTime TimeToRatioTime(Ticks inTime);

// Exact wherever the time is a whole number of ticks, else truncated toward zero. Saturates.
Ticks RatioTimeToTicks(const RatioTime& inTime);

// inValue * inNumerator / inDenominator without overflow on the way, truncated toward zero. Saturates.
int64_t Rescale(int64_t inValue, int64_t inNumerator, int64_t inDenominator);

// A frame or sample rate, held as the duration of one frame or sample. Zero stands for no rate.
struct FrameRate {
    Ticks ticksPerFrame = 0;

    // The nearest rate that ticks can express.
    static constexpr FrameRate PerSecond(int64_t inCount)
    {
        return {inCount > 0 ? (kTicksPerSecond + inCount / 2) / inCount : 0};
    }

    // Rounded to the nearest whole number, as suits sample rates.
    constexpr int64_t WholePerSecond() const
    {
        return ticksPerFrame > 0 ? (kTicksPerSecond + ticksPerFrame / 2) / ticksPerFrame : 0;
    }

    bool operator==(const FrameRate&) const = default;
};

} // namespace tovikmediatypes
