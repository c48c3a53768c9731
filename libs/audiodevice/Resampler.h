#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace tovikaudiodevice {

// Converts one channel from one sample rate to another, block after block, without allocating.
class Resampler {
public:
    virtual ~Resampler() = default;

    // How many input samples the next inOutputCount output samples consume.
    virtual int GetInputCount(int inOutputCount) const = 0;
    // inInput holds GetInputCount(inOutputCount) samples.
    virtual void Process(const float* inInput, float* outOutput, int inOutputCount) = 0;
    // Forgets the samples seen so far.
    virtual void Reset() = 0;
};

// "lin ": linear interpolation.
inline constexpr uint32_t kLinearResampler = 0x6C696E20;

// Chooses the resampler of voices whose rate is not the output's.
class AudioDeviceResamplerRegistry {
public:
    static AudioDeviceResamplerRegistry& GetInstance();

    // Applies to voices added from now on. An unknown code answers false and changes nothing.
    bool SetResamplerToUse(uint32_t inCode);

    // Equal rates give a resampler that copies.
    std::unique_ptr<Resampler> CreateResampler(int inInputRate, int inOutputRate) const;

private:
    std::atomic<uint32_t> mCode = kLinearResampler;
};

} // namespace tovikaudiodevice
