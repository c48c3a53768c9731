/*
 * Places a clip on the sequence's sample axis and mixes its sound there. The constructor converts
 * the entry's times once and has BuildGainSegments turn the volume keyframes into linear ramps.
 * MixClipAudio then splits a requested span into runs governed by one ramp or by none, and adds
 * the weighted source to what the destination already holds.
 */
#include "playback/render/ClipMixer.h"

#include "model/sequence/ClipEntry.h"

namespace NuvexaIF {

using namespace tovikmediatypes;

// Initialisation follows the order of declaration in the class: ToSample reads mSampleRate, and
// mActive needs mStart, so those members must keep their order.
ClipMixer::ClipMixer(std::shared_ptr<const ClipEntry> inEntry, std::shared_ptr<ClipRenderer> inRenderer,
                     int64_t inSampleRate)
    : mEntry(std::move(inEntry)), mRenderer(std::move(inRenderer)), mSampleRate(inSampleRate),
      mStart(ToSample(mEntry->mStart)), mActive{mStart + ToSample(mEntry->mIn), mStart + ToSample(mEntry->mOut)}
{
    BuildGainSegments();
}

// To the nearest, with halves going up also below zero: a clip that starts part way in has a negative start.
int64_t ClipMixer::ToSample(Ticks inTime) const
{
    // The product of ticks and rate can exceed 64 bits, hence the wider type.
    const __int128 scaled = __int128{inTime} * mSampleRate + kTicksPerSecond / 2;
    // Division truncates towards zero, so a negative remainder takes one more off to make it a
    // floor. A time worth -1.75 samples becomes -1.25 after the half is added, truncates to -1 and
    // ends as -2; -1.5 gives exactly -1.
    return static_cast<int64_t>(scaled / kTicksPerSecond - (scaled % kTicksPerSecond < 0));
}

void ClipMixer::BuildGainSegments()
{
    const ScalarKeyframeTrack& keys = mEntry->GetVolumeKeyframes();
    // Fewer than two keyframes give one constant gain over the active span: the single key's
    // value, or 1 without keys.
    if (keys.size() < 2)
        return mGainSegments.push_back({mActive, keys.empty() ? 1 : keys[0].values[0], 0});
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const SampleSpan span{mStart + ToSample(keys[i].time), mStart + ToSample(keys[i + 1].time)};
        // Two keyframes can round to the same sample. Such a pair is dropped, as MixClipAudio
        // divides by the span's length.
        if (!span.IsEmpty())
            mGainSegments.push_back({span, keys[i].values[0], keys[i + 1].values[0] - keys[i].values[0]});
    }
}

void ClipMixer::EvaluateProperties(int64_t inPosition, NXLayerProperties& outProperties) const
{
    mEntry->EvaluateProperties(Rescale(inPosition - mStart, kTicksPerSecond, mSampleRate), outProperties);
}

void ClipMixer::MixClipAudio(const SampleSpan& inSpan, float* const* ioDestination, const float* const* inSource,
                             int64_t inChannelCount) const
{
    // With ramps over [0, 100) and [100, 200), a request for [50, 150) is mixed as the runs [50,
    // 100) and [100, 150).
    for (SampleSpan rest = inSpan.Intersect(mActive); !rest.IsEmpty();) {
        // A run lasts until its segment ends, or one that comes before it in the list begins.
        SampleSpan run = rest;
        const GainSegment* ramp = nullptr;
        for (auto segment = mGainSegments.begin(); segment != mGainSegments.end() && !ramp; ++segment) {
            if (segment->span.start > run.start) {
                run.end = std::min(run.end, segment->span.start);
            } else if (segment->span.end > run.start) {
                run.end = std::min(run.end, segment->span.end);
                ramp = &*segment;
            }
        }
        // This moves on before the test for a ramp, so that a gap is skipped with the destination
        // untouched instead of looping forever.
        rest.start = run.end;
        if (!ramp)
            continue;

        const auto length = static_cast<float>(ramp->span.end - ramp->span.start);
        for (int64_t channel = 0; channel < inChannelCount; ++channel) {
            for (int64_t position = run.start; position < run.end; ++position) {
                // A ramp from 0.5 to 1 over 100 samples has offset 0.5 and scale 0.5, so 50
                // samples in the gain is 50 / 100 * 0.5 + 0.5 = 0.75.
                const float gain =
                    static_cast<float>(position - ramp->span.start) / length * ramp->scale + ramp->offset;
                ioDestination[channel][position - inSpan.start] += gain * inSource[channel][position - inSpan.start];
            }
        }
    }
}

} // namespace NuvexaIF
