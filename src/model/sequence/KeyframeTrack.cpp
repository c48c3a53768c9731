/*
 * Gives the weight that blends two keyframe values, either straight or along a cubic curve.
 */
#include "model/sequence/KeyframeTrack.h"

namespace NuvexaIF {

float EvaluateEasing(const KeyframeEasing& inEasing, float inFraction)
{
    if (inEasing.linear)
        return inFraction;
    const float t = inFraction;
    const float u = 1 - t;
    // Half way through kEasingEaseIn this gives 0.09375 + 0.375 + 0.125 = 0.59375.
    return 3 * t * u * u * inEasing.c1y + 3 * t * t * u * inEasing.c2y + t * t * t;
}

} // namespace NuvexaIF
