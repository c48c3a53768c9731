/*
 * Converts sample rates by copying or by linear interpolation, and lets a registry choose between
 * them. SetResamplerToUse stores a code only if the table of kinds has it, and CreateResampler
 * relies on that when it looks the code up. GetInputCount and Process share the same phase
 * arithmetic, so a caller asks for the count before each Process and supplies that many samples.
 */
#include "libs/audiodevice/Resampler.h"

#include <algorithm>
#include <array>

namespace tovikaudiodevice {
namespace {

class CopyingResampler final : public Resampler {
public:
    int GetInputCount(int inOutputCount) const override { return inOutputCount; }
    void Process(const float* inInput, float* outOutput, int inOutputCount) override
    {
        std::copy_n(inInput, inOutputCount, outOutput);
    }
    void Reset() override {}
};

// The phase is a whole number of 1 / outputRate input samples, so it never drifts.
class LinearResampler final : public Resampler {
public:
    LinearResampler(int inInputRate, int inOutputRate) : mInputRate(inInputRate), mOutputRate(inOutputRate) {}

    int GetInputCount(int inOutputCount) const override
    {
        // Predicts what Process will take without moving the phase. From 24000 to 48000 Hz at
        // phase 0, three output samples take 72000 / 48000 = 1 input sample and leave a phase of
        // 24000. The product is 64 bits wide because 3000 samples at 768000 Hz already exceed an
        // int.
        return static_cast<int>((mPhase + int64_t{inOutputCount} * mInputRate) / mOutputRate);
    }

    void Process(const float* inInput, float* outOutput, int inOutputCount) override
    {
        const float phaseToFraction = 1.0f / static_cast<float>(mOutputRate);
        for (int i = 0; i < inOutputCount; ++i) {
            // The phase is below mOutputRate here, so the fraction stays below 1. Output lags the
            // input by two input samples, the pair held for interpolation.
            outOutput[i] = mBefore + (mAfter - mBefore) * static_cast<float>(mPhase) * phaseToFraction;
            // Takes no input while the phase stays below one whole sample, and several when the
            // input rate is higher: from 96000 to 48000 Hz, two for each output sample.
            for (mPhase += mInputRate; mPhase >= mOutputRate; mPhase -= mOutputRate) {
                mBefore = mAfter;
                mAfter = *inInput++;
            }
        }
    }

    void Reset() override
    {
        // The next block starts from silence, as a new resampler does.
        mPhase = 0;
        mBefore = mAfter = 0.0f;
    }

private:
    const int mInputRate;
    const int mOutputRate;
    int mPhase = 0;
    float mBefore = 0.0f;
    float mAfter = 0.0f;
};

struct ResamplerKind {
    uint32_t code;
    std::unique_ptr<Resampler> (*create)(int inInputRate, int inOutputRate);
};

// Gives each constructor the same function type, so that the table can hold it.
template <class Type>
std::unique_ptr<Resampler> Create(int inInputRate, int inOutputRate)
{
    return std::make_unique<Type>(inInputRate, inOutputRate);
}

constexpr std::array kResamplerKinds = {ResamplerKind{kLinearResampler, Create<LinearResampler>}};

const ResamplerKind* FindKind(uint32_t inCode)
{
    const auto kind = std::ranges::find(kResamplerKinds, inCode, &ResamplerKind::code);
    return kind == kResamplerKinds.end() ? nullptr : &*kind;
}

} // namespace

AudioDeviceResamplerRegistry& AudioDeviceResamplerRegistry::GetInstance()
{
    static AudioDeviceResamplerRegistry registry;
    return registry;
}

bool AudioDeviceResamplerRegistry::SetResamplerToUse(uint32_t inCode)
{
    if (!FindKind(inCode))
        return false;
    mCode = inCode;
    return true;
}

std::unique_ptr<Resampler> AudioDeviceResamplerRegistry::CreateResampler(int inInputRate, int inOutputRate) const
{
    if (inInputRate == inOutputRate)
        return std::make_unique<CopyingResampler>();
    // Never null: mCode is either the initial code, which is in the table, or one that
    // SetResamplerToUse found there.
    return FindKind(mCode)->create(inInputRate, inOutputRate);
}

} // namespace tovikaudiodevice
