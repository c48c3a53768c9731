#pragma once

#include <cstdint>
#include <limits>

namespace tovikplayer {

// The lap after which a looping run ends.
inline constexpr int64_t kEndless = std::numeric_limits<int64_t>::max();

// The samples, or the frames, from first to last inclusive.
//
// A run counts straight on past the end of its range instead of jumping back, so that the clock only ever rises and
// the clock, the queues and the display agree on which lap they mean. Such a count is called unrolled.
struct PlayRange {
    int64_t first = 0;
    int64_t last = 0;

    int64_t GetLength() const { return last - first + 1; }

    int64_t LapOf(int64_t inUnrolled) const { return inUnrolled <= last ? 0 : (inUnrolled - first) / GetLength(); }
    // The place in the media that an unrolled count stands for.
    int64_t Fold(int64_t inUnrolled) const { return inUnrolled - LapOf(inUnrolled) * GetLength(); }
    int64_t Unroll(int64_t inPlace, int64_t inLap) const { return inPlace + inLap * GetLength(); }
    // The unrolled count of a lap's last sample or frame.
    int64_t EndOfLap(int64_t inLap) const { return inLap == kEndless ? kEndless : Unroll(last, inLap); }

    bool operator==(const PlayRange&) const = default;
};

} // namespace tovikplayer
