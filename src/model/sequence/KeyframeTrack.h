#pragma once

#include "libs/mediatypes/Time.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace NuvexaIF {

// The shape of the segment that starts at a keyframe: a cubic Bezier curve from (0, 0) to (1, 1). The fraction of
// the segment that has passed is used as the curve's parameter, so only the control points' y values matter.
struct KeyframeEasing {
    bool linear;
    float c1x, c1y, c2x, c2y;
};

inline constexpr KeyframeEasing kEasingLinear{true, 0.25f, 0.25f, 0.75f, 0.75f};
inline constexpr KeyframeEasing kEasingEaseIn{false, 0.25f, 0.25f, 1, 1};
inline constexpr KeyframeEasing kEasingEaseOut{false, 0, 0, 0.75f, 0.75f};
inline constexpr KeyframeEasing kEasingEaseInOut{false, 0, 0, 1, 1};

// The weight of a segment's end value after the given fraction of the segment.
float EvaluateEasing(const KeyframeEasing& inEasing, float inFraction);

template <std::size_t N>
struct Keyframe {
    // On the clip's own time axis.
    tovikmediatypes::Ticks time;
    KeyframeEasing easing;
    std::array<float, N> values;
};

// The keyframes of one animated target of N floats, in the order in which they were added. Nothing sorts them.
template <std::size_t N>
using KeyframeTrack = std::vector<Keyframe<N>>;

using ScalarKeyframe = Keyframe<1>;
using ScalarKeyframeTrack = KeyframeTrack<1>;

// Makes a track of two or more keyframes hold its first value from the in point and its last until the out point.
template <std::size_t N>
void ExtendKeyframeTrack(KeyframeTrack<N>& ioTrack, tovikmediatypes::Ticks inInPoint, tovikmediatypes::Ticks inOutPoint)
{
    if (ioTrack.size() < 2)
        return;
    if (const Keyframe<N> first = ioTrack.front(); first.time > inInPoint)
        ioTrack.insert(ioTrack.begin(), {inInPoint, first.easing, first.values});
    if (const Keyframe<N> last = ioTrack.back(); last.time < inOutPoint)
        ioTrack.push_back({inOutPoint, last.easing, last.values});
}

// Writes the value of the first segment that encloses the time, and nothing when none does. A lone keyframe holds
// at all times.
template <std::size_t N>
void EvaluateKeyframeTrack(const KeyframeTrack<N>& inTrack, tovikmediatypes::Ticks inTime, std::span<float> outValues)
{
    if (inTrack.size() == 1) {
        std::ranges::copy(inTrack.front().values, outValues.begin());
        return;
    }
    const auto from = std::ranges::adjacent_find(
        inTrack, [&](const auto& inFrom, const auto& inTo) { return inFrom.time <= inTime && inTime <= inTo.time; });
    if (from == inTrack.end())
        return;

    const auto to = std::next(from);
    if (from->time == to->time) {
        std::ranges::copy(to->values, outValues.begin());
        return;
    }
    const double fraction = static_cast<double>(inTime - from->time) / static_cast<double>(to->time - from->time);
    const float weight = EvaluateEasing(from->easing, static_cast<float>(fraction));
    for (std::size_t i = 0; i < N; ++i)
        outValues[i] = weight * (to->values[i] - from->values[i]) + from->values[i];
}

} // namespace NuvexaIF
