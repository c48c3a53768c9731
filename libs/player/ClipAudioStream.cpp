/*
 * Renders a clip's sound frame by frame through an asynchronous renderer and mixes it down to
 * stereo. ClipAudioSource requests the frames, and its OnRendered splits each interleaved answer
 * into the channel buffers of a ring slot. The stream owns one such source or none, and
 * ReadPrefetchedAudio adds the queue's current frame to the device's mix, using gains worked out
 * once in the constructor.
 */
#include "libs/player/ClipAudioStream.h"

#include <numbers>

namespace tovikplayer {
namespace {

using processcoordination::BinaryReference;
using tovikcore::Guid;
using tovikmediatypes::AudioChannelDescription;
using tovikmediatypes::AudioChannelLayout;

using StereoGains = std::array<float, tovikaudiodevice::kOutputChannels>;

class ClipAudioSource final : public AudioPrefetchSource {
public:
    ClipAudioSource(std::shared_ptr<vantrel::AudioRenderer> inRenderer, int64_t inSampleRate, size_t inChannelCount,
                    DataMissingCallback inOnDataMissing)
        : AudioPrefetchSource(inChannelCount), mRenderer(std::move(inRenderer)), mSampleRate(inSampleRate),
          mOnDataMissing(std::move(inOnDataMissing))
    {}
    // This has to happen here: in the base class's destructor the CancelRender override and
    // mRenderer would already be gone.
    ~ClipAudioSource() override { CancelFrames(false); }

    int64_t GetNextFrame(AudioFrame*& outFrame) override
    {
        outFrame = &BeginFrame();
        // The answer is bound weakly, so one that arrives after the source has gone is dropped.
        // The start time is a count of samples over the sample rate, which keeps it exact however
        // far into the clip it lies.
        mRenderer->RenderAudioAtTime(tovikcore::WeakBind(&ClipAudioSource::OnRendered, WeakAs<ClipAudioSource>()),
                                     outFrame->mRequest, {outFrame->mFrameNumber * kSamplesPerFrame, mSampleRate});
        return outFrame->mFrameNumber;
    }

private:
    void CancelRender(const Guid& inRequest) override { mRenderer->CancelAudioRender(inRequest); }

    void OnRendered(const Guid& inRequest, const std::shared_ptr<BinaryReference>& inBlock, int inResult)
    {
        // Before the failure counts, so that the news comes ahead of what the failures lead to.
        if (inResult == processcoordination::kResultDataMissing && mOnDataMissing)
            mOnDataMissing();
        UpdateFrame(inRequest, [&](AudioFrame& ioFrame) {
            // A block may be shorter than a frame, and nothing of the slot's earlier use may sound
            // behind its last sample.
            ioFrame.mChannels.Clear();
            // Deinterleave runs as an argument, hence before the frame is marked ready and the
            // queue may read it without a lock. A missing block counts as a failure.
            FrameReady(ioFrame, inBlock && Deinterleave(*inBlock, ioFrame.mChannels.GetBuffers()));
        });
    }

    bool Deinterleave(BinaryReference& inBlock, float** outChannels) const
    {
        const processcoordination::ScopedBinaryData data(inBlock);
        const float* samples = data.Get<const float>();
        if (!samples)
            return false;

        const size_t channelCount = GetChannelCount();
        // Counts whole groups of one sample per channel, and no more than fit in a frame. A stereo
        // block of 4100 bytes has 1025 floats, which make 512 groups; the odd float is left out.
        const size_t count = std::min<size_t>(inBlock.GetSize() / sizeof(float) / channelCount, kSamplesPerFrame);
        for (size_t channel = 0; channel < channelCount; ++channel) {
            for (size_t i = 0; i < count; ++i)
                outChannels[channel][i] = samples[i * channelCount + channel];
        }
        return true;
    }

    const std::shared_ptr<vantrel::AudioRenderer> mRenderer;
    const int64_t mSampleRate;
    const DataMissingCallback mOnDataMissing;
};

// An empty list gives a silent stream whose clock still runs. It also means that no source has
// zero channels, by which Deinterleave would divide.
PrefetchSourceVector MakeSources(std::shared_ptr<vantrel::AudioRenderer> inRenderer, int64_t inSampleRate,
                                 size_t inChannelCount, DataMissingCallback inOnDataMissing)
{
    if (!inRenderer || inChannelCount == 0)
        return {};
    return {std::make_shared<ClipAudioSource>(std::move(inRenderer), inSampleRate, inChannelCount,
                                              std::move(inOnDataMissing))};
}

// The usual fold-down: centre and surrounds 3 dB lower, and no low-frequency effects.
StereoGains GetStereoGains(const AudioChannelLayout& inLayout, size_t inChannel)
{
    constexpr float kHalfPower = 1.0f / std::numbers::sqrt2_v<float>;

    // A single channel goes to both sides at full level whatever its description, so a mono clip
    // marked as centre is not lowered.
    if (inLayout.size() == 1)
        return {1.0f, 1.0f};

    switch (inLayout[inChannel]) {
        using enum AudioChannelDescription;
    case kFrontLeft:
    case kFrontLeftOfCenter:
        return {1.0f, 0.0f};
    case kFrontRight:
    case kFrontRightOfCenter:
        return {0.0f, 1.0f};
    case kFrontCenter:
        return {kHalfPower, kHalfPower};
    case kBackLeft:
    case kSideLeft:
        return {kHalfPower, 0.0f};
    case kBackRight:
    case kSideRight:
        return {0.0f, kHalfPower};
    // A surround, so 3 dB lower, and then shared between two sides, which takes off another 3 dB:
    // 0.707 * 0.707 is 0.5.
    case kBackCenter:
        return {0.5f, 0.5f};
    case kLowFrequency:
        return {0.0f, 0.0f};
    // Channels with no place of their own alternate, even indexes to the left and odd ones to the
    // right.
    default:
        return inChannel % 2 == 0 ? StereoGains{1.0f, 0.0f} : StereoGains{0.0f, 1.0f};
    }
}

} // namespace

ClipAudioStream::ClipAudioStream(std::shared_ptr<vantrel::AudioRenderer> inRenderer, int64_t inSampleRate,
                                 const AudioChannelLayout& inLayout, const tovikmediatypes::RatioTime& inDuration,
                                 DataMissingCallback inOnDataMissing)
    : AudioPlaybackStream(inSampleRate,
                          MakeSources(std::move(inRenderer), inSampleRate, inLayout.size(), std::move(inOnDataMissing)),
                          inDuration)
{
    // The order must be that of the rendered channels, since ReadPrefetchedAudio uses one index
    // for both.
    for (size_t channel = 0; channel < inLayout.size(); ++channel)
        mChannelGains.push_back(GetStereoGains(inLayout, channel));
}

void ClipAudioStream::ReadPrefetchedAudio(int64_t inStart, int64_t inCount, float** ioMix)
{
    // Null when there is no source or the frame is late. Nothing is added then, but Pull still
    // counts the samples as played.
    float** channels = GetQueues().empty() ? nullptr : GetQueues().front().GetAudioData(inStart);
    if (!channels)
        return;

    for (size_t channel = 0; channel < mChannelGains.size(); ++channel) {
        for (size_t side = 0; side < tovikaudiodevice::kOutputChannels; ++side) {
            const float gain = mChannelGains[channel][side];
            for (int64_t i = 0; i < inCount; ++i)
                ioMix[side][i] += gain * channels[channel][i];
        }
    }
}

} // namespace tovikplayer
