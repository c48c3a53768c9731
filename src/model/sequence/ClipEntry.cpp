/*
 * Holds the animation of one placed clip and evaluates its layer properties at a given time. The
 * constructor hands the placement's keyframes out to one track per target, then stretches the
 * tracks over the used part of the clip. EvaluateProperties starts from the base properties and
 * overwrites what the tracks drive; the volume track is left to the mixer. ScaleKeyframes changes
 * values in place without a lock, so it must not run beside an evaluation.
 */
#include "model/sequence/ClipEntry.h"

namespace NuvexaIF {

namespace {

constexpr std::pair<NXKeyframeKind, NXLayerPropertyId> kScalarTargets[] = {
    {kNXKeyframeOpacity, kNXOpacity},        {kNXKeyframeAngle, kNXAngle},     {kNXKeyframeZPosition, kNXZPosition},
    {kNXKeyframeCenterX, kNXCenterX},        {kNXKeyframeCenterY, kNXCenterY}, {kNXKeyframeOriginX, kNXTopLeftOriginX},
    {kNXKeyframeOriginY, kNXTopLeftOriginY}, {kNXKeyframeWidth, kNXWidth},     {kNXKeyframeHeight, kNXHeight},
};

template <std::size_t N>
void Append(KeyframeTrack<N>& ioTrack, const NXKeyframe& inKeyframe)
{
    const KeyframeEasing easing{inKeyframe.linear != 0, inKeyframe.c1x, inKeyframe.c1y, inKeyframe.c2x, inKeyframe.c2y};
    ioTrack.push_back({PlacementTimeToTicks(inKeyframe.time), easing});
    std::copy_n(inKeyframe.values, N, ioTrack.back().values.begin());
}

} // namespace

ClipEntry::ClipEntry(const ClipPlacement& inPlacement, const NXLayerProperties& inProperties, ClipEntryKind inKind,
                     bool inHeadsUp, bool inCacheMedia)
    : mStart(PlacementTimeToTicks(inPlacement.start)), mIn(PlacementTimeToTicks(inPlacement.in)),
      mOut(PlacementTimeToTicks(inPlacement.out)), mKind(inKind), mHeadsUp(inHeadsUp), mCacheMedia(inCacheMedia),
      mBaseProperties(inProperties)
{
    for (const NXKeyframe& keyframe : inPlacement.keyframes)
        AddKeyframe(keyframe);

    // This has to wait until all keyframes are in. A track with keys at 2 s and 4 s, in a clip
    // used from 0 s to 10 s, gets further keys at 0 s and 10 s with the values of its two ends.
    ExtendKeyframeTrack(mVolumeTrack, mIn, mOut);
    for (ScalarKeyframeTrack& track : mScalarTracks)
        ExtendKeyframeTrack(track, mIn, mOut);
    ExtendKeyframeTrack(mColorTrack, mIn, mOut);
    ExtendKeyframeTrack(mTransformTrack, mIn, mOut);
}

void ClipEntry::AddKeyframe(const NXKeyframe& inKeyframe)
{
    if (inKeyframe.kind == kNXKeyframeVolume)
        Append(mVolumeTrack, inKeyframe);
    else if (inKeyframe.kind == kNXKeyframeColor)
        Append(mColorTrack, inKeyframe);
    else if (inKeyframe.kind == kNXKeyframeTransform)
        Append(mTransformTrack, inKeyframe);

    // A kind that is neither in this table nor in the branches above is dropped without an error.
    for (const auto& [kind, property] : kScalarTargets) {
        if (kind == inKeyframe.kind)
            Append(mScalarTracks[property], inKeyframe);
    }
}

void ClipEntry::EvaluateProperties(Ticks inTime, NXLayerProperties& outProperties) const
{
    const Ticks time = std::max<Ticks>(inTime, 0);
    // Copied first, so a property keeps its base value when its track has no segment around the
    // time.
    outProperties = mBaseProperties;
    outProperties.mHeadsUpDisplay = mHeadsUp;

    const std::span<float> values(outProperties.mValues);
    for (std::size_t property = 0; property < mScalarTracks.size(); ++property)
        EvaluateKeyframeTrack(mScalarTracks[property], time, values.subspan(property));
    EvaluateKeyframeTrack(mColorTrack, time, values.subspan(kNXRed));
    EvaluateKeyframeTrack(mTransformTrack, time, values.subspan(kNXTransform));
}

void ClipEntry::ScaleKeyframes(NXLayerPropertyId inProperty, float inFactor)
{
    if (inProperty >= mScalarTracks.size())
        return;
    // The keys that the constructor added at the ends are scaled too. A property without keyframes
    // keeps its base value.
    for (ScalarKeyframe& keyframe : mScalarTracks[inProperty])
        keyframe.values[0] *= inFactor;
}

} // namespace NuvexaIF
