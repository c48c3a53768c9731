#pragma once

#include "analysis/Curve.h"

namespace NuvexaIF {

// How much new sound each frame brings, with a peak of 1. Index f describes the analysis frame f - 1.
struct OnsetCurves {
    Curve bands;
    // The same with the middle bands at half weight, so that bass and cymbals lead.
    Curve accents;
};

// From the band energies of each frame. A frame that was never analysed counts as silence.
OnsetCurves MakeOnsetCurves(const std::vector<Curve>& inBandFrames, int inBandCount);

// The onset map: zero but for the moment at which each peak has risen halfway, where it holds the peak's area. The
// curve needs at least three entries.
Curve PickOnsetPeaks(const Curve& inCurve);

} // namespace NuvexaIF
