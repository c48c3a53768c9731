#pragma once

#include "analysis/BarPeriod.h"
#include "analysis/Onsets.h"

namespace NuvexaIF {

struct BeatGrid {
    std::vector<int> beats; // At least two ascending indexes into the onset curves.
    int meter;

    int GetFirstSpacing() const { return beats[1] - beats[0]; }
};

// Follows the beat through the clip, and with it any drift of the tempo. Nothing when the clip has no beat.
std::optional<BeatGrid> TrackBeats(const OnsetCurves& inOnsets, BarRange inRange);

} // namespace NuvexaIF
