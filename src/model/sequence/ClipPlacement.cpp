/*
 * Converts the host's placement times to ticks and copies its keyframes into a vector that can
 * grow.
 */
#include "model/sequence/ClipPlacement.h"

#include <stdexcept>

namespace NuvexaIF {

using tovikmediatypes::Ticks;

Ticks PlacementTimeToTicks(const Time64& inTime)
{
    if (inTime.denominator == 0)
        throw std::invalid_argument("a placement time has a denominator of 0");
    // The integer division comes first: a denominator of 2 gives half a second per unit, so 3
    // units make 1.5 s, while a denominator above kTicksPerSecond gives 0 ticks whatever the
    // numerator.
    const Ticks ticksPerUnit = tovikmediatypes::kTicksPerSecond / inTime.denominator;
    const Ticks ticks = tovikmediatypes::Rescale(inTime.numerator, ticksPerUnit, 1);
    return std::clamp(ticks, -kMaxPlacementTicks, kMaxPlacementTicks);
}

ClipPlacement ClipPlacement::FromParams(const NXClipParams* inParams)
{
    // The host's record holds as many keyframes as it counts, whatever room the declaration has.
    const NXKeyframe* keyframes = inParams->keyframes;
    // A negative count is taken as no keyframes.
    const std::int32_t count = std::max(inParams->keyframeCount, 0);
    return {inParams->start, inParams->inPoint, inParams->outPoint, {keyframes, keyframes + count}};
}

void ClipPlacement::AddKeyframe(NXKeyframeKind inKind, const Time64& inTime, std::span<const float> inValues,
                                const KeyframeEasing& inEasing)
{
    NXKeyframe keyframe{.kind = inKind,
                        .time = inTime,
                        .linear = inEasing.linear,
                        .c1x = inEasing.c1x,
                        .c1y = inEasing.c1y,
                        .c2x = inEasing.c2x,
                        .c2y = inEasing.c2y};
    // Values beyond the record's array are cut off, and a shorter span leaves the rest zero.
    std::copy_n(inValues.begin(), std::min(inValues.size(), std::size(keyframe.values)), keyframe.values);
    keyframes.push_back(keyframe);
}

} // namespace NuvexaIF
