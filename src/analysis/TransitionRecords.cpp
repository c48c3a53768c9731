/*
 * Turns points and their scores into records whose regions, between the first and last point,
 * stretch by half a transition at both ends plus a small overlap.
 */
#include "analysis/TransitionRecords.h"

namespace NuvexaIF {
namespace {

constexpr float kOverlapSeconds = 0.05f;

// The seconds that a transition may take: the less certain the point, the softer the cut.
float TransitionRecordWeight(float inScore)
{
    if (inScore >= 1.0f)
        return 0.0f;
    if (inScore >= 0.75f)
        return 0.1f;
    // This bound is exclusive, unlike the two above: exactly 0.5 falls through to 0.33.
    if (inScore > 0.5f)
        return 0.15f;
    return inScore > 0.25f ? 0.33f : 1.0f;
}

} // namespace

std::vector<TransitionRecord> BuildTransitionRecords(const std::vector<float>& inPoints,
                                                     const std::vector<float>& inScores)
{
    const auto score = [&](size_t inIndex) { return inIndex < inScores.size() ? inScores[inIndex] : 1.0f; };

    std::vector<TransitionRecord> records;
    for (size_t i = 0; i < inPoints.size(); ++i) {
        const float time = inPoints[i];
        // Tested first, because a lone point at 0 would otherwise read inPoints[1] past the end.
        if (i + 1 == inPoints.size()) {
            records.push_back({time, score(i), time, 0, 0});
        } else if (i == 0 && time == 0) {
            records.push_back({0, 0, 0, inPoints[1], 0});
        } else {
            const float weight = i == 0 ? 0 : TransitionRecordWeight(score(i));
            const float nextWeight = TransitionRecordWeight(score(i + 1));
            // For a point at 4 with weight 0.1 and the next at 6 with weight 0.15, the region
            // starts at 3.95 and lasts 2 + 0.05 + 0.075 + 0.05 = 2.175, so it ends at 6.125.
            const float length = inPoints[i + 1] - time + weight * 0.5f + nextWeight * 0.5f + kOverlapSeconds;
            records.push_back({time, score(i), time - weight * 0.5f, length, weight});
        }
    }
    return records;
}

} // namespace NuvexaIF
