/*
 * Planar channels lie end to end in one block, with a pointer to the start of each.
 */
#include "libs/player/ScopedAudioBuffer.h"

#include <algorithm>

namespace tovikplayer {

void ScopedAudioBuffer::Reset(size_t inSampleCount, size_t inChannelCount)
{
    mSamples.assign(inSampleCount * inChannelCount, 0.0f);
    mChannels.resize(inChannelCount);
    // Taken after assign, which may move the samples. At 480 samples, channel 1 starts at element
    // 480.
    for (size_t channel = 0; channel < inChannelCount; ++channel)
        mChannels[channel] = mSamples.data() + channel * inSampleCount;
}

void ScopedAudioBuffer::Clear()
{
    std::ranges::fill(mSamples, 0.0f);
}

} // namespace tovikplayer
