/*
 * Renders a sequence's sound into interleaved float blocks of one fixed size, one request at a
 * time. The public calls post their work to the render thread, which is why the queue, the next
 * start sample and the mix need no lock. The front request is carried on by callbacks: a span is
 * submitted for one track, its completion mixes that track in and submits the next, and after the
 * last track the mix is interleaved and published. Finishing a request, with or without a block,
 * removes it and starts the one behind it.
 */
#include "link/export/SequenceAudioRenderer.h"

#include "libs/core/WeakBind.h"
#include "link/export/RenderThread.h"
#include "model/base/ClipRenderOptions.h"
#include "model/sequence/NXSequence.h"
#include "playback/render/SequenceRenderSession.h"

namespace NuvexaIF {

using namespace processcoordination;
using namespace tovikmediatypes;
using tovikcore::Guid;
using tovikplayer::ScopedAudioBuffer;

namespace {

// The outcome is stored under the render's id before the completion is called, so a completion
// that looks the id up finds it there. It uses nothing of the renderer, which lets the destructor
// post it.
void Publish(const Guid& inRender, const vantrel::RenderCompletion& inCompletion,
             const std::shared_ptr<WritableBinaryReference>& inBlock, int inResult)
{
    if (inBlock)
        PutCompletedBinaryData(inRender, inBlock, false);
    else
        PutBinaryDataGenerationError(inRender, inResult);
    inCompletion(inRender, inBlock, inResult);
}

} // namespace

std::shared_ptr<SequenceAudioRenderer> SequenceAudioRenderer::Create(NXSequence& ioSequence,
                                                                     const vantrel::AudioRenderOptions& inOptions,
                                                                     const RatioTime& inStartTime, uint32_t inBlockSize)
{
    const size_t channelCount = inOptions.GetAudioChannelLayout().size();
    if (inOptions.GetSampleRate() != ioSequence.GetAudioSampleRate() || channelCount == 0 || inBlockSize < channelCount)
        return nullptr;

    auto session = ioSequence.CreateAudioRenderSession(ClipAudioRenderOptions::Create(inOptions), inBlockSize);
    // The block size counts the samples of all channels together: 4096 for two channels gives 2048
    // of each, and so does 4097, whose odd sample is dropped. The check above keeps the divisor
    // from being zero.
    const std::shared_ptr<SequenceAudioRenderer> renderer(
        new SequenceAudioRenderer(std::move(session), channelCount, inBlockSize / channelCount));
    renderer->mNextStartSample = renderer->ToSample(inStartTime);
    return renderer;
}

SequenceAudioRenderer::SequenceAudioRenderer(std::shared_ptr<SequenceRenderSession> inSession, size_t inChannelCount,
                                             size_t inBlockLength)
    : mSpans(std::make_shared<ExportSpanQueue>(std::move(inSession))), mChannelCount(inChannelCount),
      mBlockLength(inBlockLength), mMix(inBlockLength, inChannelCount)
{}

SequenceAudioRenderer::~SequenceAudioRenderer()
{
    // The queued requests do not keep the renderer alive, so some may be open here. Each task
    // carries its own id and completion, as this object is gone when it runs.
    for (const AudioRenderRequest& request : mRequests)
        PostToRenderThread(std::bind_front(Publish, request.id, request.completion, nullptr, kResultCancelled));
}

int64_t SequenceAudioRenderer::ToSample(const RatioTime& inTime) const
{
    // By way of ticks, which bound what a peer may ask for.
    return Rescale(RatioTimeToTicks(inTime), mSpans->GetSession().GetAudioSampleRate(), kTicksPerSecond);
}

void SequenceAudioRenderer::RenderAudio(vantrel::RenderCompletion inCompletion, const Guid& inRender)
{
    PostToRenderThread([self = shared_from_this(), inCompletion, inRender] { self->Enqueue(inRender, inCompletion); });
}

void SequenceAudioRenderer::RenderAudioAtTime(vantrel::RenderCompletion inCompletion, const Guid& inRender,
                                              const RatioTime& inTime)
{
    PostToRenderThread([self = shared_from_this(), inCompletion, inRender, inTime] {
        // This moves the running position as well, so later untimed requests go on from here. With
        // 1024 samples a channel, a request at sample 48000 makes the next untimed one start at
        // 49024.
        self->mNextStartSample = self->ToSample(inTime);
        self->Enqueue(inRender, inCompletion);
    });
}

void SequenceAudioRenderer::CancelAudioRender(const Guid& inRender)
{
    PostToRenderThread([self = shared_from_this(), inRender] {
        // Cancelling only sets a mark. The request keeps its place in the queue and its stretch of
        // samples, so the start of later requests does not shift. An unknown id marks nothing.
        for (AudioRenderRequest& request : self->mRequests)
            request.isCancelled |= request.id == inRender;
    });
}

void SequenceAudioRenderer::Enqueue(const Guid& inRender, const vantrel::RenderCompletion& inCompletion)
{
    mRequests.push_back({inRender, inCompletion, mNextStartSample});
    mNextStartSample += static_cast<int64_t>(mBlockLength);
    // A size of one means that nothing was under way. Otherwise FinishRequest starts this request
    // in its turn; starting it now would clear the mix of the block being made.
    if (mRequests.size() == 1)
        StartBlock();
}

void SequenceAudioRenderer::StartBlock()
{
    mMix.Clear();
    mNextTrack = 0;
    RenderNextSpan();
}

void SequenceAudioRenderer::RenderNextSpan()
{
    // The index has passed the last track, or the sequence has no tracks, in which case the
    // cleared mix is delivered as it is.
    if (mNextTrack == std::ssize(mSpans->GetSession().GetSequence()->GetTracks()))
        return CompleteBlock();

    // The completion holds the samples, so they last for as long as anything may write to them.
    const auto trackSamples = std::make_shared<ScopedAudioBuffer>(mBlockLength, mChannelCount);
    const int64_t start = mRequests.front().startSample;
    // The index is advanced here, so the completion finds its track at mNextTrack - 1. The end is
    // exclusive: a start of 1000 and a length of 1024 give 2024, where the next block begins.
    RenderSpanRequest span{.mTrackIndex = mNextTrack++,
                           .mChannels = trackSamples->GetBuffers(),
                           .mStartSample = start,
                           .mEndSample = start + static_cast<int64_t>(mBlockLength)};
    // The renderer owns the queue, so the completion and the check below refer to it weakly; a
    // strong reference kept there would form a cycle.
    span.mCompletion = tovikcore::WeakBind(&SequenceAudioRenderer::OnAudioSpanRendered, weak_from_this(), trackSamples);
    mSpans->Submit(std::move(span), [weak = weak_from_this()] {
        const auto self = weak.lock();
        return self && !self->mRequests.front().isCancelled;
    });
}

void SequenceAudioRenderer::OnAudioSpanRendered(const std::shared_ptr<ScopedAudioBuffer>& inTrackSamples,
                                                const RenderSpanRequest&, NXRenderStatus inStatus)
{
    // The span is not finished yet, so the request stays at the front until a final status comes.
    if (inStatus == kNXRenderPartial)
        return;
    if (inStatus != kNXRenderDone)
        return FinishRequest(nullptr, inStatus == kNXRenderCancelled ? kResultCancelled : kResultFailed);

    mSpans->GetSession().RenderTrackAudio(mNextTrack - 1, mRequests.front().startSample,
                                          static_cast<int64_t>(mBlockLength), mMix.GetBuffers(),
                                          inTrackSamples->GetBuffers());
    RenderNextSpan();
}

void SequenceAudioRenderer::CompleteBlock()
{
    std::shared_ptr<WritableBinaryReference> block;
    if (GetWritableBinaryData(mBlockLength * mChannelCount * sizeof(float), block) != kResultSuccess)
        return FinishRequest(nullptr, kResultFailed);

    const ScopedBinaryData data(*block);
    float* interleaved = data.Get<float>();
    if (!interleaved)
        return FinishRequest(nullptr, kResultFailed);
    const float* const* channels = mMix.GetBuffers();
    // One sample of every channel is written before the next sample: for stereo left 0, right 0,
    // left 1, right 1.
    for (size_t sample = 0; sample < mBlockLength; ++sample) {
        for (size_t channel = 0; channel < mChannelCount; ++channel)
            *interleaved++ = channels[channel][sample];
    }
    FinishRequest(block, kResultSuccess);
}

void SequenceAudioRenderer::FinishRequest(const std::shared_ptr<WritableBinaryReference>& inBlock, int inResult)
{
    // The request is moved out because pop_front destroys the entry, while its id and completion
    // are still needed for publishing.
    const AudioRenderRequest request = std::move(mRequests.front());
    mRequests.pop_front();
    Publish(request.id, request.completion, inBlock, inResult);
    if (!mRequests.empty())
        StartBlock();
}

} // namespace NuvexaIF
