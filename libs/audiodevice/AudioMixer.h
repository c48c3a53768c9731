#pragma once

#include "libs/audiodevice/AudioVoice.h"

#include <list>
#include <memory>
#include <mutex>

namespace tovikaudiodevice {

// The rate at which voices are mixed. A sound card that runs at another converts from it.
inline constexpr int kOutputSampleRate = 48'000;

// Sums any number of voices, each resampled and scaled by its gain.
class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();

    static bool IsSupportedRate(float inSampleRate);

    void Add(std::shared_ptr<AudioVoice> inVoice);
    // The voice is not pulled again once this returns.
    void Remove(const AudioVoice& inVoice);

    // Writes inCount interleaved sample frames. Allocates nothing and releases nothing.
    void Mix(float* outSamples, int inCount);

private:
    class Strip;

    std::mutex mMutex;
    std::list<Strip> mStrips;
};

} // namespace tovikaudiodevice
