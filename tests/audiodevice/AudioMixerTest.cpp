/*
 * Mixes voices whose sound is known at each instant, a sine of 200 Hz worked out from the number
 * of frames pulled so far. A frame that is lost, repeated or misplaced therefore shows as a
 * difference from Tone. Two tests call Mix themselves. The third opens an output that pulls from
 * the mixer by itself, and waits on the voice's mailbox for it.
 */
#include "libs/audiodevice/AudioMixer.h"
#include "libs/audiodevice/AudioDevice.h"
#include "tests/support/Mailbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <numbers>

namespace tovikaudiodevice {
namespace {

double Tone(double inSeconds)
{
    return std::sin(2 * std::numbers::pi * 200 * inSeconds);
}

// A tone on the left, and upside down on the right.
struct ToneVoice final : AudioVoice {
    ToneVoice(int inRate, float inGain) : rate(inRate), gain(inGain) {}

    int GetSampleRate() const override { return rate; }
    float GetGain() const override { return gain; }
    bool Pull(float* const* ioChannels, int inCount) override
    {
        // Goes on from the last call's count, so the tone has no break however the frames are
        // divided into calls.
        for (int i = 0; i < inCount; ++i, ++pulled) {
            ioChannels[0][i] += static_cast<float>(Tone(static_cast<double>(pulled) / rate));
            // Takes away the left sample, so the sides are exact opposites as long as the buffers
            // come in zeroed.
            ioChannels[1][i] -= ioChannels[0][i];
        }
        pulls.Put(pulled);
        return true;
    }

    const int rate;
    const float gain;
    int64_t pulled = 0;
    nuvexatest::Mailbox<int64_t> pulls;
};

TEST(AudioMixer, ResamplesEveryRateWithoutSeamsOrDrift)
{
    for (const int rate : {8'000, 11'025, 44'100, 48'000, 96'000, 192'000}) {
        SCOPED_TRACE(rate);
        const auto voice = std::make_shared<ToneVoice>(rate, 1.0f);
        AudioMixer mixer;
        mixer.Add(voice);

        // One second, in uneven pieces, some larger than a block.
        std::vector<float> mix(kOutputSampleRate * 2);
        for (int done = 0, size = 1; done < kOutputSampleRate; done += size) {
            // The sizes run 8, 57, 400, 298, 2087 and so on, up to 2503, and the last piece is cut
            // to end at exactly one second.
            size = std::min(size * 7 % 2503 + 1, kOutputSampleRate - done);
            mixer.Mix(&mix[done * 2], size);
        }

        // One second of output must use exactly one second of input, or the voice would drift.
        EXPECT_EQ(voice->pulled, rate);
        // Resampling lags by two of the voice's own frames, 0.25 ms at 8,000 Hz. At the output's
        // rate there is no lag.
        const double delay = rate == kOutputSampleRate ? 0.0 : 2.0 / rate;
        // Leaves out the first frames, where the delay reaches back before the tone began.
        for (int i = 20; i < kOutputSampleRate; ++i) {
            ASSERT_NEAR(mix[i * 2], Tone(static_cast<double>(i) / kOutputSampleRate - delay), 0.004) << i;
            ASSERT_EQ(mix[i * 2 + 1], -mix[i * 2]);
        }
    }
}

TEST(AudioMixer, SumsVoicesByTheirGainsUntilTheyAreRemoved)
{
    const auto loud = std::make_shared<ToneVoice>(kOutputSampleRate, 0.5f);
    AudioMixer mixer;
    mixer.Add(loud);
    mixer.Add(std::make_shared<ToneVoice>(kOutputSampleRate, 0.25f));

    // Filled with 9, so that a mixer which adds to the buffer instead of overwriting it fails.
    std::vector<float> mix(200 * 2, 9.0f);
    mixer.Mix(&mix[0], 100);
    mixer.Remove(*loud);
    mixer.Mix(&mix[200], 100);

    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR(mix[i * 2], (i < 100 ? 0.75 : 0.25) * Tone(static_cast<double>(i) / kOutputSampleRate), 1e-6);
    // The mixer has let go of the voice, and the test holds the last reference.
    EXPECT_EQ(loud.use_count(), 1);
}

TEST(AudioOutput, PullsWithOrWithoutASoundCardAndLeavesSignalsAlone)
{
    for (const bool hasCard : {true, false}) {
        // Set before the output is opened. The dummy driver needs no hardware, and the other name
        // belongs to no driver, so no device can be opened.
        setenv("SDL_AUDIODRIVER", hasCard ? "dummy" : "none-such", true);
        const auto voice = std::make_shared<ToneVoice>(kOutputSampleRate, 1.0f);
        AudioMixer mixer;
        mixer.Add(voice);

        auto output = OpenAudioOutput(mixer);
        voice->pulls.TakeFirst([](int64_t inPulled) { return inPulled >= 3 * kOutputBlockSize; });
        EXPECT_EQ(GetCurrentDevice().has_value(), hasCard);
        // signal returns the handler that was set before, so this shows that opening the output
        // put none in place.
        EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL);

        // Closed before the mixer goes, since it pulls from it.
        output.reset();
        EXPECT_FALSE(GetCurrentDevice());
    }
}

} // namespace
} // namespace tovikaudiodevice
