#pragma once

#include "libs/mediatypes/Time.h"
#include "model/sequence/KeyframeTrack.h"

#include <nuvexaif/Clips.h>

#include <span>
#include <vector>

namespace NuvexaIF {

// Placement times saturate here, at about 105 days, so that their sums and differences never overflow.
inline constexpr tovikmediatypes::Ticks kMaxPlacementTicks = tovikmediatypes::Ticks{1} << 61;

// A denominator that does not divide the ticks of a second loses the remainder of that division.
// Throws std::invalid_argument when it is 0.
tovikmediatypes::Ticks PlacementTimeToTicks(const Time64& inTime);

// Where a clip lies on a track and how it is animated: an NXClipParams with room for any number of keyframes.
struct ClipPlacement {
    static ClipPlacement FromParams(const NXClipParams* inParams);

    void AddKeyframe(NXKeyframeKind inKind, const Time64& inTime, std::span<const float> inValues,
                     const KeyframeEasing& inEasing = kEasingLinear);

    // The sequence time of the clip's own time 0.
    Time64 start;
    // These two, and the keyframes' times, lie on the clip's own time axis.
    Time64 in;
    Time64 out;
    std::vector<NXKeyframe> keyframes;
};

} // namespace NuvexaIF
