/*
 * Sums voices into interleaved float frames. Add wraps a voice in a Strip, which owns a resampler
 * and an input buffer for each channel, allocated up front so that mixing does not have to. Mix
 * walks the strips block by block under the mutex: a strip asks its resampler how many samples it
 * needs, pulls them from the voice, converts them and adds them scaled by the gain. Add and Remove
 * take the same mutex to change the list.
 */
#include "libs/audiodevice/AudioMixer.h"

#include "libs/audiodevice/Resampler.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tovikaudiodevice {
namespace {

constexpr float kLowestSampleRate = 1'000.0f;
constexpr float kHighestSampleRate = 768'000.0f;

} // namespace

// One voice with the buffers and the resampler state that it needs.
class AudioMixer::Strip {
public:
    // The voice's rate is read only here, so a later change of it does not reach the resamplers.
    explicit Strip(std::shared_ptr<AudioVoice> inVoice) : mVoice(std::move(inVoice))
    {
        // Each channel needs its own resampler, which may remember samples of its signal. At 44100
        // Hz, 1024 output samples take 940 input samples from phase 0 but 941 from a phase of 9600
        // or more, hence a buffer of 941.
        for (Channel& channel : mChannels) {
            channel.resampler =
                AudioDeviceResamplerRegistry::GetInstance().CreateResampler(mVoice->GetSampleRate(), kOutputSampleRate);
            // The phase carried over from the block before can ask for one sample more.
            channel.input.resize(static_cast<size_t>(channel.resampler->GetInputCount(kOutputBlockSize)) + 1);
        }
    }

    bool Plays(const AudioVoice& inVoice) const { return mVoice.get() == &inVoice; }

    // inCount is at most kOutputBlockSize.
    void AddTo(float* ioSamples, int inCount)
    {
        // Has to be asked before Process moves the phase. The channels are processed and reset
        // together, so the first one answers for both.
        const int inputCount = mChannels.front().resampler->GetInputCount(inCount);
        std::array<float*, kOutputChannels> inputs;
        for (size_t c = 0; c < inputs.size(); ++c) {
            inputs[c] = mChannels[c].input.data();
            // The buffers still hold the block before, and Pull adds to what it finds.
            std::fill_n(inputs[c], inputCount, 0.0f);
        }

        // A voice that is not playing adds nothing but keeps its strip. The reset stops it from
        // interpolating out of old samples when it resumes.
        if (!mVoice->Pull(inputs.data(), inputCount)) {
            for (Channel& channel : mChannels)
                channel.resampler->Reset();
            return;
        }

        const float gain = mVoice->GetGain();
        // This fixed size is what limits inCount.
        std::array<float, kOutputBlockSize> output;
        for (size_t c = 0; c < inputs.size(); ++c) {
            mChannels[c].resampler->Process(inputs[c], output.data(), inCount);
            for (size_t i = 0; i < static_cast<size_t>(inCount); ++i)
                ioSamples[i * kOutputChannels + c] += gain * output[i];
        }
    }

private:
    struct Channel {
        std::unique_ptr<Resampler> resampler;
        std::vector<float> input;
    };

    std::shared_ptr<AudioVoice> mVoice;
    std::array<Channel, kOutputChannels> mChannels;
};

// Defined here because Strip, which the list destroys, is incomplete in the header.
AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

bool AudioMixer::IsSupportedRate(float inSampleRate)
{
    // NaN fails both comparisons and so counts as unsupported.
    return inSampleRate >= kLowestSampleRate && inSampleRate <= kHighestSampleRate;
}

// Strips are built and destroyed outside the lock, and only spliced under it, so that a mix never waits for either.
void AudioMixer::Add(std::shared_ptr<AudioVoice> inVoice)
{
    std::list<Strip> added;
    added.emplace_back(std::move(inVoice));

    const std::lock_guard lock(mMutex);
    mStrips.splice(mStrips.end(), added);
}

void AudioMixer::Remove(const AudioVoice& inVoice)
{
    // Declared before the lock and so destroyed after it is released, along with the voice if this
    // was the last reference.
    std::list<Strip> removed;

    const std::lock_guard lock(mMutex);
    const auto strip = std::ranges::find_if(mStrips, [&](const Strip& inStrip) { return inStrip.Plays(inVoice); });
    // A voice that was never added changes nothing; one added twice loses its first strip only.
    if (strip != mStrips.end())
        removed.splice(removed.end(), mStrips, strip);
}

void AudioMixer::Mix(float* outSamples, int inCount)
{
    std::fill_n(outSamples, inCount * kOutputChannels, 0.0f);

    const std::lock_guard lock(mMutex);
    // 2500 frames are mixed as 1024, 1024 and 452.
    for (int done = 0; done < inCount; done += kOutputBlockSize) {
        for (Strip& strip : mStrips)
            strip.AddTo(outSamples + done * kOutputChannels, std::min(kOutputBlockSize, inCount - done));
    }
}

} // namespace tovikaudiodevice
