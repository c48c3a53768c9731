#pragma once

#include "analysis/BeatTracker.h"

namespace NuvexaIF {

// The downbeats, the strong onsets and the last frame, as indexes into the onset map. Of two that lie within half a
// beat, the stronger stays.
std::vector<int> SelectTransitionCandidates(const Curve& inOnsetMap, const BeatGrid& inGrid, int inPhase);

// Moves a candidate back onto a clearly stronger onset just before it.
int SnapToOnset(const Curve& inOnsetMap, int inFrame);

} // namespace NuvexaIF
