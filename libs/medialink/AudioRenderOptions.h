#pragma once

#include "libs/medialink/NoRate.h"
#include "libs/mediatypes/AudioChannel.h"
#include "libs/mediatypes/RenderQuality.h"
#include "libs/mediatypes/Time.h"

namespace vantrel {

// How sound is to be rendered. A rate or a layout that is not set stands for the source's own.
class AudioRenderOptions {
public:
    bool operator==(const AudioRenderOptions&) const = default;

    // The duration of one sample.
    tovikmediatypes::Ticks GetSampleRate() const { return mSampleDuration; }
    void SetSampleRate(tovikmediatypes::Ticks inSampleDuration) { mSampleDuration = inSampleDuration; }

    const tovikmediatypes::AudioChannelLayout& GetAudioChannelLayout() const { return mChannelLayout; }
    void SetAudioChannelLayout(tovikmediatypes::AudioChannelLayout inLayout) { mChannelLayout = std::move(inLayout); }

    tovikmediatypes::RenderQuality GetRenderQuality() const { return mRenderQuality; }
    void SetRenderQuality(tovikmediatypes::RenderQuality inQuality) { mRenderQuality = inQuality; }

private:
    tovikmediatypes::Ticks mSampleDuration = kNoRate;
    tovikmediatypes::AudioChannelLayout mChannelLayout;
    tovikmediatypes::RenderQuality mRenderQuality = tovikmediatypes::RenderQuality::kHigh;
};

} // namespace vantrel
