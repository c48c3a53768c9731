/*
 * Maps a speed name to a range of bar lengths, then finds the length in that range at which an
 * onset curve best repeats itself. The curve is autocorrelated around its liveliest block, the
 * slow trend is taken off, and what remains is scored at quarters and multiples of each candidate
 * length. The same detrended peaks then decide whether the music counts in three or in four.
 */
#include "analysis/BarPeriod.h"

#include <algorithm>
#include <cmath>

namespace NuvexaIF {
namespace {

struct SpeedPreset {
    std::string_view name;
    float longestBarSeconds;
};

constexpr SpeedPreset kSpeedPresets[] = {
    {"slow", 6.6f}, {"medium", 4.4f}, {"fast", 2.2f}, {"veryFast", 1.5f}, {"veryVeryFast", 1.1f},
};

constexpr int kBlockFrames = 200;
constexpr int kStretchLeadFrames = static_cast<int>(15 / kFrameSeconds);
constexpr int kStretchFrames = static_cast<int>(30 / kFrameSeconds);
constexpr int kTrendRadius = 30;

int Round(float inValue)
{
    return static_cast<int>(std::lround(inValue));
}

// Where the music is liveliest, once it is well under way.
int FindLiveliestBlock(const Curve& inOnsets)
{
    const int last = LastIndex(inOnsets);
    int best = last / 5;
    float bestSpread = 0;
    // With 10000 frames the block starts run from 2000 to 5000, 200 apart.
    for (int start = last / 5; start <= last / 2; start += kBlockFrames) {
        const float spread = RangeStdDev(inOnsets, start, std::min(start + kBlockFrames, last));
        if (spread > bestSpread) {
            bestSpread = spread;
            best = start;
        }
    }
    return best;
}

// Over the thirty seconds around the liveliest block.
Curve Autocorrelate(const Curve& inOnsets, int inLagCount)
{
    const int start = std::max(1, FindLiveliestBlock(inOnsets) - kStretchLeadFrames);
    const int end = std::min(LastIndex(inOnsets), start + kStretchFrames);
    Curve correlation(inLagCount + 1);
    // Lags too long for a short stretch stay 0. Dividing by the number of products keeps long
    // lags, which have fewer of them, comparable with short ones.
    for (int lag = 1; lag <= std::min(inLagCount, end - start); ++lag) {
        float sum = 0;
        for (int i = start; i <= end - lag; ++i)
            sum += inOnsets[i] * inOnsets[i + lag];
        correlation[lag] = sum / (end - lag - start + 1);
    }
    NormalizeToPeak(correlation);
    return correlation;
}

// What stands out above the running median.
Curve RemoveTrend(const Curve& inCorrelation)
{
    Curve peaks(inCorrelation.size());
    // The last thirty lags stay 0, because their window would run past the end. At the start the
    // window is cut at lag 1 instead.
    for (int lag = 1; lag + kTrendRadius <= LastIndex(inCorrelation); ++lag) {
        const float trend = RangeMedian(inCorrelation, std::max(1, lag - kTrendRadius), lag + kTrendRadius);
        peaks[lag] = std::max(0.0f, inCorrelation[lag] - trend);
    }
    return peaks;
}

bool IsInThree(const Curve& inPeaks, int inPeriod)
{
    const auto around = [&](int inLag) { return RangeSum(inPeaks, inLag - 1, inLag + 1); };
    const float inFour = around(inPeriod) + around(2 * inPeriod);
    const float inThree = around(Round(0.75f * inPeriod)) + around(Round(1.5f * inPeriod));
    if (inFour > 0 ? inThree / inFour >= 2 : inThree > 0)
        return true;

    // How well the music repeats after one to eight beats.
    Curve after(9);
    for (int beats = 1; beats <= LastIndex(after); ++beats) {
        const int lag = Round(beats * 0.25f * (inPeriod - 1));
        after[beats] = RangeMaximum(inPeaks, lag - 1, lag + 3);
    }
    if (after[8] >= after[3] && after[8] >= after[6])
        return false;
    const float margin = 2 * RangeStdDev(after, 1, LastIndex(after));
    const float oneBar = margin + after[4];
    const float twoBars = margin + after[8];
    // In three if the better of three and six beats clears both four and eight by the margin, or
    // if both three and six clear four by it.
    return std::max(after[3], after[6]) > std::max(oneBar, twoBars) || std::min(after[3], after[6]) > oneBar;
}

} // namespace

std::optional<BarRange> FindBarRange(std::string_view inSpeed)
{
    const auto* preset = std::ranges::find(kSpeedPresets, inSpeed, &SpeedPreset::name);
    if (preset == std::end(kSpeedPresets))
        return std::nullopt;
    // For "slow", half is 3.3 s or 142 frames, which gives 143 to 285.
    const int half = Round(preset->longestBarSeconds * 0.5f / kFrameSeconds);
    return BarRange{half + 1, 2 * half + 1};
}

std::optional<BarEstimate> EstimateBarPeriod(const Curve& inOnsets, BarRange inRange)
{
    // Must cover the highest index scored below. For "slow" that is 8 * 284 / 4 + 1 = 569, and 640
    // lags are computed.
    const int lagCount = static_cast<int>(4.5 * (inRange.shortest - 1)) + 1;
    const Curve peaks = RemoveTrend(Autocorrelate(inOnsets, lagCount));

    Curve scores(inRange.longest + 1);
    for (int period = inRange.shortest; period <= inRange.longest; ++period) {
        for (const int beats : {1, 2, 3, 4, 8})
            scores[period] += peaks[beats * (period - 1) / 4 + 1];
    }
    const int period = FirstMaximum(scores);
    if (period == 0)
        return std::nullopt;

    const int meter = IsInThree(peaks, period) ? 3 : 4;
    // Three beats can be shorter than the range allows. With period 160 and shortest 143 they span
    // 120 frames, so the meter becomes 6.
    return BarEstimate{period, Round(meter * 0.25f * period) < inRange.shortest ? 2 * meter : meter};
}

} // namespace NuvexaIF
