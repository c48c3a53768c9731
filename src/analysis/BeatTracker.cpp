#include "analysis/BeatTracker.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace NuvexaIF {
namespace {

constexpr int kTemplateBars = 3;
constexpr int kBeatsPerPeriod = 4;
// How many frames, about 50 ms, a beat may move toward a better fit.
constexpr int kSearchRadius = 2;
constexpr int kStepsBeforeAdapting = 4;
constexpr int kStepsBeforeForgetting = 15;
// Leading silence is skipped only when this many bars follow it.
constexpr int kBarsAfterSilence = 15;

// A comb with one tooth per beat, each falling away on both sides.
Curve MakeBarTemplate(float inPeriod)
{
    Curve comb(std::lround(kTemplateBars * inPeriod) + 3);
    const int width = static_cast<int>(inPeriod * 0.125f);
    const float step = 1.0f / width;
    for (int bar = 0; bar < kTemplateBars; ++bar) {
        for (int beat = 0; beat < kBeatsPerPeriod; ++beat) {
            const long tooth = std::lround(bar * inPeriod) + 1 + std::lround(beat * 0.25f * inPeriod);
            comb[tooth] = 1;
            for (int distance = 1; distance <= width; ++distance) {
                const float height = std::max(0.0f, (1 - distance * step) * (1.0f / (distance + 1)));
                comb[tooth + distance] = height;
                if (tooth - distance >= 1)
                    comb[tooth - distance] = height;
            }
        }
    }
    return comb;
}

// How well the comb fits with its first tooth on that frame. Past the end of the clip there is silence.
float MeasureFit(const Curve& inAccents, const Curve& inComb, int inFrame, auto inWeigh)
{
    float sum = 0;
    for (int i = 1; i <= std::min(LastIndex(inComb), LastIndex(inAccents) - inFrame + 1); ++i)
        sum += inWeigh(inAccents[inFrame + i - 1], inComb[i]);
    return std::sqrt(sum);
}

int FindFirstBarStart(const Curve& inAccents, int inPeriod)
{
    int start = 1;
    while (start <= LastIndex(inAccents) && inAccents[start] == 0)
        ++start;
    if (kBarsAfterSilence * inPeriod + start > LastIndex(inAccents))
        start = 1;

    const Curve comb = MakeBarTemplate(inPeriod);
    const auto weigh = [](float inAccent, float inTooth) { return (inAccent * inTooth) * (inAccent * inTooth); };
    Curve fits(inPeriod + 1);
    for (int offset = 0; offset < inPeriod; ++offset)
        fits[offset + 1] = MeasureFit(inAccents, comb, start + offset, weigh);
    return start + FirstMaximum(fits) - 1;
}

// Steps from beat to beat, leaning toward the best fit and adapting the period to a lasting lean.
class BeatWalker {
public:
    BeatWalker(const Curve& inAccents, BarRange inRange, float inPeriod)
        : mAccents(inAccents), mRange(inRange), mPeriod(inPeriod), mComb(MakeBarTemplate(inPeriod))
    {}

    float FindNextBeat(float inBeat)
    {
        const float regular = inBeat + mPeriod / kBeatsPerPeriod;
        // Where the comb no longer fits into the clip, the tempo holds.
        mCoasting = mCoasting || LastIndex(mAccents) - LastIndex(mComb) < inBeat;
        if (mCoasting)
            return regular;

        const int deviation = MeasureDeviation(static_cast<int>(std::lround(inBeat)));
        Adapt(deviation);
        return regular + deviation;
    }

private:
    int MeasureDeviation(int inFrame)
    {
        const auto weigh = [](float inAccent, float inTooth) { return inAccent * inAccent * inTooth; };
        for (int shift = -kSearchRadius; shift <= kSearchRadius; ++shift) {
            const int first = inFrame + shift;
            if (first > 0 && first + LastIndex(mComb) - 1 <= LastIndex(mAccents))
                mFits[shift + kSearchRadius + 1] = MeasureFit(mAccents, mComb, first, weigh);
        }
        // Silence says nothing about the tempo.
        const int best = FirstMaximum(mFits);
        return best == 0 ? 0 : best - kSearchRadius - 1;
    }

    void Adapt(int inDeviation)
    {
        mDrift += inDeviation;
        ++mSteps;
        if (mDrift != 0 && mSteps > kStepsBeforeAdapting) {
            mPeriod = std::clamp(mPeriod + float(mDrift) / mSteps, mRange.shortest * 0.5f, mRange.longest * 2.0f);
            mComb = MakeBarTemplate(mPeriod);
        } else if (mSteps <= kStepsBeforeForgetting) {
            return;
        }
        mDrift = 0;
        mSteps = 0;
    }

    const Curve& mAccents;
    const BarRange mRange;
    float mPeriod;
    Curve mComb;
    Curve mFits = Curve(2 * kSearchRadius + 2); // A shift that leaves the clip keeps its last fit.
    int mDrift = 0;
    int mSteps = 0;
    bool mCoasting = false;
};

} // namespace

std::optional<BeatGrid> TrackBeats(const OnsetCurves& inOnsets, BarRange inRange)
{
    const std::optional<BarEstimate> bar = EstimateBarPeriod(inOnsets.bands, inRange);
    if (!bar)
        return std::nullopt;

    const int lastFrame = LastIndex(inOnsets.accents);
    const auto firstBarStart = static_cast<float>(FindFirstBarStart(inOnsets.accents, bar->period));
    std::set<int> beats;
    const auto mark = [&](float inBeat) {
        if (const long frame = std::lround(inBeat); frame >= 1 && frame <= lastFrame)
            beats.insert(static_cast<int>(frame));
    };

    const float step = float(bar->period) / kBeatsPerPeriod;
    for (float beat = firstBarStart - step; beat > 1; beat -= step)
        mark(beat);
    BeatWalker walker(inOnsets.accents, inRange, bar->period);
    for (float beat = firstBarStart; std::lround(beat) <= lastFrame; beat = walker.FindNextBeat(beat))
        mark(beat);

    if (beats.size() < 2)
        return std::nullopt;
    return BeatGrid{{beats.begin(), beats.end()}, bar->meter};
}

} // namespace NuvexaIF
