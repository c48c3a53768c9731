/*
 * Checks how the keyframes of a placement become layer property values at a given time. The
 * evaluating tests build a ClipPlacement, fill it through AddKeyframe or FromParams, wrap it with
 * MakeEntry and read the floats from EvaluateAt, so that storage, choice of segment and easing are
 * tested together. One more test covers the step from rational times to integer ticks.
 */
#include "tests/sequence/ModelTest.h"

#include <cmath>
#include <numeric>

namespace nuvexatest {
namespace {

using namespace NuvexaIF;

// An eighth is exact in binary, so it can be compared with EXPECT_EQ. No keyframe here uses it, so
// seeing it means that none applied.
constexpr float kBaseOpacity = 0.125f;

ClipEntry MakeEntry(const ClipPlacement& inPlacement)
{
    NXLayerProperties base;
    base.SetDefaultsForSize(640, 360);
    base.mValues[kNXOpacity] = kBaseOpacity;
    return {inPlacement, base, ClipEntryKind::kNoMedia, false, false};
}

TEST(Keyframes, EveryKindFollowsEveryEasingAndLeavesTheOtherPropertiesAlone)
{
    const struct {
        NXKeyframeKind kind;
        size_t first, count;
    } kinds[] = {
        {kNXKeyframeOpacity, kNXOpacity, 1},
        {kNXKeyframeCenterX, kNXCenterX, 1},
        {kNXKeyframeCenterY, kNXCenterY, 1},
        {kNXKeyframeOriginX, kNXTopLeftOriginX, 1},
        {kNXKeyframeOriginY, kNXTopLeftOriginY, 1},
        {kNXKeyframeWidth, kNXWidth, 1},
        {kNXKeyframeHeight, kNXHeight, 1},
        {kNXKeyframeTransform, kNXTransform, 16},
        {kNXKeyframeZPosition, kNXZPosition, 1},
        {kNXKeyframeColor, kNXRed, 4},
        {kNXKeyframeAngle, kNXAngle, 1},
        {kNXKeyframeVolume, 0, 0},
        {NXKeyframeKind(10), 0, 0},
        {NXKeyframeKind(-5), 0, 0},
    };
    // After the linear row, the weights are cubic Beziers 3f(1-f)^2 a + 3f^2(1-f) b + f^3 with (a,
    // b) = (0.25, 1), (0, 0.75), (0, 1) and (1, 1). Ease-in at 0.5 is 0.375 + 0.375 - 0.15625 =
    // 0.59375.
    const struct {
        KeyframeEasing easing;
        double (*weight)(double);
    } easings[] = {
        {kEasingLinear, [](double f) { return f; }},
        {kEasingEaseIn, [](double f) { return 0.75 * f + 1.5 * f * f - 1.25 * f * f * f; }},
        {kEasingEaseOut, [](double f) { return 2.25 * f * f - 1.25 * f * f * f; }},
        {kEasingEaseInOut, [](double f) { return 3 * f * f - 2 * f * f * f; }},
        {{false, 9, 1, 9, 1}, [](double f) { return 1 - std::pow(1 - f, 3); }},
    };

    // One array rises from 10 to 25 and the other falls from 115 to 100, so the difference is
    // unique to each slot and a mixed-up index shows.
    std::array<float, 16> from, to;
    std::iota(from.begin(), from.end(), 10);
    std::iota(to.rbegin(), to.rend(), 100);
    for (const auto& [kind, first, count] : kinds) {
        for (const auto& [easing, weight] : easings) {
            ClipPlacement placement{{0, 1}, {0, 1}, {10, 1}};
            const auto base = EvaluateAt(MakeEntry(placement), 0).mValues;
            placement.AddKeyframe(kind, {2, 1}, from, easing);
            // 180/30 is 6 seconds, so f = 0.5 falls at 4. The segment is eased by its first
            // keyframe; the ease-in given here must have no effect.
            placement.AddKeyframe(kind, {180, 30}, to, kEasingEaseIn);
            const ClipEntry entry = MakeEntry(placement);

            for (const double f : {0.0, 0.1, 0.5, 0.75, 1.0}) {
                auto expected = base;
                for (size_t i = 0; i < count; ++i)
                    expected[first + i] = from[i] + weight(f) * (to[i] - from[i]);
                const auto actual = EvaluateAt(entry, 2 + 4 * f).mValues;
                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_NEAR(actual[i], expected[i], 1e-4) << "kind " << kind << ", f " << f << ", float " << i;
            }
        }
    }
}

TEST(Keyframes, TimesOutsideAndBetweenSegments)
{
    using Points = std::vector<std::pair<double, float>>;
    // At the shared time 3 the earlier segment gives 1, while 4 lies halfway from 8 to 10. In the
    // unsorted case the pair from 1 to 5 decides at 3, giving 0.5 * 4 = 2, although the keyframe
    // at 2 is nearer.
    const struct {
        const char* what;
        Points keyframes, expected;
    } cases[] = {
        {"a lone keyframe always holds", {{3, 5}}, {{0, 5}, {3, 5}, {99, 5}}},
        {"the ends hold as far as the in and out points",
         {{2, 1}, {4, 3}},
         {{0.5, kBaseOpacity}, {1, 1}, {5, 3}, {6, 3}, {7, kBaseOpacity}}},
        {"a negative time is 0", {{-2, 0}, {2, 4}}, {{-1, 2}}},
        {"a shared time belongs to the earlier segment", {{1, 0}, {3, 1}, {3, 8}, {5, 10}}, {{3, 1}, {4, 9}}},
        {"a segment of no length gives its later value", {{1, 2}, {1, 7}}, {{1, 7}, {2, 7}}},
        {"nothing is sorted", {{1, 0}, {5, 4}, {2, 100}, {6, 100}}, {{3, 2}, {5.5, 100}}},
    };
    for (const auto& [what, keyframes, expected] : cases) {
        ClipPlacement placement{{50, 1}, {1, 1}, {6, 1}};
        for (const auto& [time, value] : keyframes)
            placement.AddKeyframe(kNXKeyframeOpacity, {int64_t(time), 1}, std::array{value});
        for (const auto& [time, value] : expected)
            EXPECT_EQ(EvaluateAt(MakeEntry(placement), time).mValues[kNXOpacity], value) << what << ", at " << time;
    }
}

// A second is 254,016,000,000 ticks. The division comes first and drops its remainder, so
// 1001/1001 ends up 763 ticks short of a second. Values beyond the limit are clamped, and a
// negative denominator turns the sign.
TEST(Keyframes, TimesBecomeTicks)
{
    EXPECT_EQ(PlacementTimeToTicks({2, 3}), 169'344'000'000);
    EXPECT_EQ(PlacementTimeToTicks({1001, 1001}), 1001 * 253'762'237ll);
    EXPECT_EQ(PlacementTimeToTicks({INT64_MAX, 1}), kMaxPlacementTicks);
    EXPECT_EQ(PlacementTimeToTicks({INT64_MAX, -1}), -kMaxPlacementTicks);
}

TEST(Keyframes, AHostRecordMayHoldMoreThanItsDeclaredRoom)
{
    constexpr int kCount = 300;
    struct LongParams {
        NXClipParams params;
        NXKeyframe more[kCount - kNXMaxKeyframes];
    };
    const auto record = std::make_unique<LongParams>();
    record->params.keyframeCount = kCount;
    for (int i = 0; i < kCount; ++i) {
        NXKeyframe& keyframe = i < kNXMaxKeyframes ? record->params.keyframes[i] : record->more[i - kNXMaxKeyframes];
        keyframe = {.kind = kNXKeyframeAngle, .time = {i, 1}, .values = {float(i * i)}, .linear = true};
    }
    // 298.5 lies between the last two keyframes, 88804 and 89401, whose mean is 89102.5, so a
    // reader that stops at the declared room fails.
    EXPECT_EQ(EvaluateAt(MakeEntry(ClipPlacement::FromParams(&record->params)), 298.5).mValues[kNXAngle], 89102.5f);

    record->params.keyframeCount = -1;
    EXPECT_TRUE(ClipPlacement::FromParams(&record->params).keyframes.empty());
}

} // namespace
} // namespace nuvexatest
