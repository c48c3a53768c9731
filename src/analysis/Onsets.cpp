/*
 * Turns band energies into curves of how strongly the sound rises in each frame, and condenses
 * such a curve into single peaks. Levels are compared with those of the frame before, separately
 * for each band, and the weighted rises are added up. Peak picking then measures the extent of
 * each rise and puts its sum at one frame.
 */
#include "analysis/Onsets.h"

#include <algorithm>
#include <cmath>

namespace NuvexaIF {
namespace {

// Lifts an energy of 1e-6, which is -120 dB here, to level 0.
constexpr float kDecibelOffset = 120;
constexpr int kFirstMiddleBand = 7;
constexpr int kLastMiddleBand = 25;

constexpr float kPeakThreshold = 5e-5f;
constexpr float kTailLevel = 0.15f;
constexpr float kOpeningStrength = 0.01f;

// A band's share of an onset: its rise, weighted by the level that it reaches.
float TakeRise(float& ioPrevious, float inLevel)
{
    const float rise = std::max(0.0f, inLevel - ioPrevious) * inLevel;
    ioPrevious = inLevel;
    return rise;
}

// Both counted in frames from where the peak starts.
struct PeakShape {
    int halfRise = 0;
    int length = 0;
};

PeakShape MeasurePeak(const Curve& inCurve, int inStart)
{
    const auto at = [&](int inOffset) { return inCurve[inStart + inOffset]; };
    const int room = LastIndex(inCurve) - inStart;

    // The climb ends one step past the top.
    int k = 0;
    float top = at(0);
    for (float slope = at(1) - at(0); slope >= 0 && 2 * k < room; slope = at(k) - at(k - 1))
        top = std::max(top, at(++k));

    PeakShape shape;
    const float half = (top - at(0)) * 0.5f + at(0);
    // Finds the step after the last value below half height. For 1, 2, 4, 3 the half is 2.5, so
    // halfRise is 2.
    for (int j = 0; j < k; ++j) {
        if (at(j) < half)
            shape.halfRise = j + 1;
    }

    const float tailLevel = kTailLevel * top;
    // The bound on k keeps at(k + 1) inside the curve.
    for (bool ended = at(k) < tailLevel; !ended && 2 * k < room - 1;) {
        ++k;
        const float slope = at(k + 1) - at(k);
        ended = slope < tailLevel || at(k) < tailLevel || slope > top;
    }
    shape.length = k;
    return shape;
}

} // namespace

OnsetCurves MakeOnsetCurves(const std::vector<Curve>& inBandFrames, int inBandCount)
{
    OnsetCurves curves{Curve(inBandFrames.size()), Curve(inBandFrames.size())};
    Curve previous(inBandCount + 1);
    Curve previousAccent(inBandCount + 1);
    for (size_t f = 1; f < inBandFrames.size(); ++f) {
        // Entry f describes frame f - 1, so the last frame is left out.
        const Curve& energies = inBandFrames[f - 1];
        for (int band = 1; band <= inBandCount; ++band) {
            const float level = energies.empty() ? 0 : std::max(0.0f, 20 * std::log10(energies[band]) + kDecibelOffset);
            const bool middle = band >= kFirstMiddleBand && band <= kLastMiddleBand;
            curves.bands[f] += TakeRise(previous[band], level);
            // Halving the level halves both the rise and its weight, so middle bands count a
            // quarter. From 40 to 60, bands gain 20 * 60 = 1200 and accents 10 * 30 = 300.
            curves.accents[f] += TakeRise(previousAccent[band], middle ? level * 0.5f : level);
        }
    }
    NormalizeToPeak(curves.bands);
    NormalizeToPeak(curves.accents);
    return curves;
}

// The curve needs an entry past index 0, because map[1] is written unconditionally.
Curve PickOnsetPeaks(const Curve& inCurve)
{
    Curve map(inCurve.size());
    map[1] = kOpeningStrength;
    for (int i = 2; i < LastIndex(inCurve); ++i) {
        if (inCurve[i] <= kPeakThreshold)
            continue;
        const PeakShape shape = MeasurePeak(inCurve, i);
        if (shape.length > 0)
            map[i + shape.halfRise] = RangeSum(inCurve, i, i + shape.length);
        // Resumes behind the peak, so that its frames do not start another one.
        i += shape.length;
    }
    map.back() = inCurve.back();
    return map;
}

} // namespace NuvexaIF
