#pragma once

#include "analysis/BeatTracker.h"

#include <array>

namespace NuvexaIF {

// The level of each pitch class from C to B, in decibels above 0.
using Chroma = std::array<float, 12>;

// The harmony of each beat, heard in the bass. Each sample frame is empty or holds the frame size.
std::vector<Chroma> ComputeBeatChroma(const std::vector<std::vector<float>>& inSampleFrames, int inFrameSize,
                                      int inSampleRate, const BeatGrid& inGrid);

// Which beat of the bar brings the most harmonic change: 1 when the first beat starts a bar, 0 when the harmony never
// changes.
int EstimateDownbeatPhase(const std::vector<Chroma>& inChroma, int inMeter);

} // namespace NuvexaIF
