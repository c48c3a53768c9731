/*
 * Renders a media file's sound as blocks of interleaved floats, one queued job per block. Create
 * settles the rate, channels and block length; the two render calls then pick a first sample and
 * hand it to Enqueue. The job runs Render, which fills the block with silence and lays over it
 * whatever part falls inside the clip. ReadAtOutputRate gets that part from a SampleReader, by way
 * of a Resampler if the rates differ. Both are kept from job to job, so successive blocks can go
 * on from where the last one ended.
 */
#include "libs/medialink/audio/FileAudioRenderer.h"

#include "libs/core/ScopeExit.h"
#include "libs/medialink/audio/ChannelMatrix.h"

#include <algorithm>

namespace vantrel {
namespace {

constexpr int64_t kMinSampleRate = 1'000;
constexpr int64_t kMaxSampleRate = 768'000;
// Room for half a minute of every channel at once, as the search for transitions asks.
constexpr uint32_t kMaxBlockSize = 1 << 27;

bool CanResample(int64_t inRate)
{
    return inRate >= kMinSampleRate && inRate <= kMaxSampleRate;
}

} // namespace

std::shared_ptr<FileAudioRenderer> FileAudioRenderer::Create(std::shared_ptr<AudioIndex> inIndex,
                                                             const AudioRenderOptions& inOptions,
                                                             const tovikmediatypes::RatioTime& inStartTime,
                                                             uint32_t inBlockSize)
{
    const AudioTrack& track = *inIndex->GetMedia().audio;
    const int64_t rate = inOptions.GetSampleRate() == kNoRate
                             ? track.sampleRate
                             : tovikmediatypes::FrameRate{inOptions.GetSampleRate()}.WholePerSecond();
    const auto& channels =
        inOptions.GetAudioChannelLayout().empty() ? track.channels : inOptions.GetAudioChannelLayout();
    // The limits matter only to the resampler, so a track at its own rate is accepted whatever
    // that rate is.
    const bool isUsableRate = rate == track.sampleRate || (CanResample(rate) && CanResample(track.sampleRate));
    if (!isUsableRate || channels.size() > kMaxChannels || inBlockSize < channels.size() || inBlockSize > kMaxBlockSize)
        return nullptr;

    // The block size counts the samples of all channels together: 1000 for six channels gives 166
    // each, and the remainder is unused. The check above leaves at least one per channel.
    BlockFormat format{static_cast<int>(rate), channels, inBlockSize / std::ssize(channels)};
    const int64_t firstSample = NearestSample(inStartTime, format.sampleRate);
    return std::make_shared<FileAudioRenderer>(std::move(inIndex), std::move(format), firstSample);
}

FileAudioRenderer::FileAudioRenderer(std::shared_ptr<AudioIndex> inIndex, BlockFormat inFormat, int64_t inFirstSample)
    : mIndex(std::move(inIndex)), mFormat(std::move(inFormat)), mNextSample(inFirstSample)
{}

void FileAudioRenderer::RenderAudio(RenderCompletion inCompletion, const tovikcore::Guid& inRender)
{
    // Taking the position and advancing it is one atomic step, so calls that overlap get adjacent
    // blocks and not the same one twice.
    Enqueue(std::move(inCompletion), inRender, mNextSample.fetch_add(mFormat.length));
}

void FileAudioRenderer::RenderAudioAtTime(RenderCompletion inCompletion, const tovikcore::Guid& inRender,
                                          const tovikmediatypes::RatioTime& inTime)
{
    const int64_t firstSample = NearestSample(inTime, mFormat.sampleRate);
    // The running position moves too: after a block of 1024 at sample 5000, the next RenderAudio
    // starts at 6024.
    mNextSample = firstSample + mFormat.length;
    Enqueue(std::move(inCompletion), inRender, firstSample);
}

void FileAudioRenderer::Enqueue(RenderCompletion inCompletion, const tovikcore::Guid& inRender, int64_t inFirstSample)
{
    // The job shares ownership of the renderer, which therefore outlives its last outside user
    // until the job is gone.
    mQueue.Add(inRender, std::move(inCompletion), [self = shared_from_this(), inFirstSample](RenderJob& ioJob) {
        return self->Render(ioJob, inFirstSample);
    });
}

std::shared_ptr<processcoordination::BinaryReference> FileAudioRenderer::Render(RenderJob& ioJob, int64_t inFirstSample)
{
    const int64_t channelCount = std::ssize(mFormat.channels);
    auto block = ioJob.AllocateBlock(mFormat.length * channelCount * sizeof(float));
    const processcoordination::ScopedBinaryData samples(*block);
    std::fill_n(samples.Get<float>(), mFormat.length * channelCount, 0.0f);

    // For a block of 1024 that starts at -100, first is 0 and end is 924, and the sound is written
    // from 100 samples into the block. The rest keeps its zeros.
    const int64_t first = std::max<int64_t>(inFirstSample, 0);
    const int64_t end =
        std::min(inFirstSample + mFormat.length, NearestSample(mIndex->GetMedia().duration, mFormat.sampleRate));
    if (first >= end)
        return block;

    // There is no telling where a failure left the reader.
    tovikcore::ScopeExit startAfresh([this] { mReader.reset(); });
    const bool isWhole = ReadAtOutputRate(
        {first, end - first}, samples.Get<float>() + (first - inFirstSample) * channelCount, ioJob.GetCancelFlag());
    // Reached after a cancelled read as well, which leaves the reader consistent and worth
    // keeping. Only an exception discards it.
    startAfresh.Dismiss();
    return isWhole ? block : nullptr;
}

bool FileAudioRenderer::ReadAtOutputRate(SampleRange inRange, float* outSamples, const std::atomic<bool>& inCancelled)
{
    if (!mReader)
        mReader.emplace(*mIndex, mFormat.channels);
    const int ownRate = mIndex->GetMedia().audio->sampleRate;
    if (ownRate == mFormat.sampleRate)
        return mReader->Read(inRange, outSamples, inCancelled);

    if (!mResampler)
        mResampler.emplace(ownRate, mFormat.sampleRate, static_cast<int>(mFormat.channels.size()));
    // This range is wider than the ratio of the rates asks for and may begin before zero, where
    // the reader supplies silence.
    const SampleRange inputRange = mResampler->GetInputRange(inRange);
    std::vector<float> input(inputRange.count * mFormat.channels.size());
    if (!mReader->Read(inputRange, input.data(), inCancelled))
        return false;
    mResampler->Resample(input, inRange, outSamples);
    return true;
}

} // namespace vantrel
