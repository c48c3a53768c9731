#pragma once

namespace tovikaudiodevice {

// Every output is stereo.
inline constexpr int kOutputChannels = 2;

// The samples per channel that an output asks for at a time.
inline constexpr int kOutputBlockSize = 1024;

// One sound that the mixer plays. Its functions are called on the output's thread, where nothing may allocate or wait
// for long.
class AudioVoice {
public:
    virtual int GetSampleRate() const = 0;
    virtual float GetGain() const = 0;

    // Adds the next inCount samples to kOutputChannels zeroed channels. False when the voice is not playing.
    virtual bool Pull(float* const* ioChannels, int inCount) = 0;

protected:
    ~AudioVoice() = default;
};

} // namespace tovikaudiodevice
