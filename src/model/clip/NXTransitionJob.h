#pragma once

#include "analysis/TransitionPointAnalyzer.h"
#include "libs/mediatypes/Time.h"

#include <nuvexaif/Clips.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace NuvexaIF {

// Takes a clip's sound chunk by chunk into the transition analysis. One thread at a time uses it.
class NXTransitionJob {
public:
    enum class Fallback { kNone, kEvenSpacing };

    // Throws when the sample rate cannot hold music.
    NXTransitionJob(std::string inPreset, int inChannels, int inSampleRate,
                    const tovikmediatypes::RatioTime& inDuration);

    // The samples of all channels in one chunk, which overlaps the next by the analysis's look-ahead.
    std::uint32_t GetBlockSize() const { return static_cast<std::uint32_t>(mRenderSamples * mChannels); }

    bool NeedsChunk() const { return GetSamplesDone() < mTotalSamples; }
    tovikmediatypes::RatioTime GetChunkTime() const { return {GetSamplesDone(), mSampleRate}; }

    // Takes the interleaved samples at GetChunkTime, and answers how long to wait before the next request.
    std::chrono::milliseconds TakeChunk(std::span<const float> inSamples);

    // Nothing when the preset is unknown or the sound has no beat.
    std::optional<std::vector<TransitionRecord>> FindTransitionPoints(Fallback inFallback) const;

private:
    std::int64_t GetSamplesDone() const { return mChunkIndex * mChunkSamples; }
    bool EndsInSilence(std::span<const float> inSamples) const;
    void Analyze(std::span<const float> inSamples);

    const std::string mPreset;
    const int mChannels;
    const int mSampleRate;
    const double mSeconds;
    const std::int64_t mTotalSamples;

    TransitionPointAnalyzer mAnalyzer;
    std::int64_t mChunkSamples = 0;
    std::int64_t mRenderSamples = 0;

    std::int64_t mChunkIndex = 0;
    int mRetries = 0;
    bool mHeardSound = false;
    bool mSlowRequests = false;
};

} // namespace NuvexaIF
