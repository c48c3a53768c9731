#pragma once

#include "libs/mediatypes/Time.h"

#include <memory>
#include <vector>

namespace NuvexaIF {

class ClipEntry;
class ClipRenderer;
struct NXLayerProperties;

// [start, end) in samples of the sequence.
struct SampleSpan {
    int64_t start = 0;
    int64_t end = 0;

    bool IsEmpty() const { return start >= end; }
    SampleSpan Intersect(const SampleSpan& inOther) const
    {
        return {std::max(start, inOther.start), std::min(end, inOther.end)};
    }
};

// One clip on a track: where it lies in samples, what renders it, and how loud it is. It never changes once made.
class ClipMixer {
public:
    ClipMixer(std::shared_ptr<const ClipEntry> inEntry, std::shared_ptr<ClipRenderer> inRenderer, int64_t inSampleRate);

    // Where the clip sounds and shows.
    const SampleSpan& GetActiveSpan() const { return mActive; }
    const std::shared_ptr<ClipRenderer>& GetRenderer() const { return mRenderer; }

    // Both take a position in the sequence.
    tovikmediatypes::RatioTime GetClipTime(int64_t inPosition) const { return {inPosition - mStart, mSampleRate}; }
    void EvaluateProperties(int64_t inPosition, NXLayerProperties& outProperties) const;

    // Adds the clip's part of inSpan, weighted by its volume. Index 0 of the buffers is the start of inSpan.
    // With two or more volume keyframes, the clip is silent wherever no pair of them encloses the position.
    void MixClipAudio(const SampleSpan& inSpan, float* const* ioDestination, const float* const* inSource,
                      int64_t inChannelCount) const;

private:
    // A straight ramp of the volume.
    struct GainSegment {
        SampleSpan span;
        float offset; // The gain at the start,
        float scale;  // and how much it has grown by the end.
    };

    int64_t ToSample(tovikmediatypes::Ticks inTime) const;
    void BuildGainSegments();

    std::shared_ptr<const ClipEntry> mEntry;
    std::shared_ptr<ClipRenderer> mRenderer;
    int64_t mSampleRate;
    int64_t mStart; // Where the clip's own time 0 lies.
    SampleSpan mActive;
    std::vector<GainSegment> mGainSegments; // Where they overlap, the first holds.
};

} // namespace NuvexaIF
