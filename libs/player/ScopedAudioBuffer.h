#pragma once

#include <cstddef>
#include <vector>

namespace tovikplayer {

// Planar 32-bit float samples, zero when made.
class ScopedAudioBuffer {
public:
    ScopedAudioBuffer() = default;
    ScopedAudioBuffer(size_t inSampleCount, size_t inChannelCount) { Reset(inSampleCount, inChannelCount); }
    ScopedAudioBuffer(ScopedAudioBuffer&&) = default;
    ScopedAudioBuffer& operator=(ScopedAudioBuffer&&) = default;

    void Reset(size_t inSampleCount, size_t inChannelCount);
    // Sets every sample to zero.
    void Clear();

    // One pointer for each channel.
    float** GetBuffers() { return mChannels.data(); }

private:
    std::vector<float> mSamples;
    std::vector<float*> mChannels;
};

} // namespace tovikplayer
