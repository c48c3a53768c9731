#pragma once

#include <nuvexaif/Clips.h>

#include <vector>

namespace NuvexaIF {

// One record per point, whose region reaches just past the next point. A point without a score counts as certain.
std::vector<TransitionRecord> BuildTransitionRecords(const std::vector<float>& inPoints,
                                                     const std::vector<float>& inScores);

} // namespace NuvexaIF
