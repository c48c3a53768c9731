#include "playback/streams/NXSequenceAudioPrefetchSource.h"

#include "libs/core/Trace.h"
#include "playback/render/SequenceRenderSession.h"

namespace NuvexaIF {

using tovikplayer::AudioFrame;

NXSequenceAudioPrefetchSource::NXSequenceAudioPrefetchSource(std::shared_ptr<SequenceRenderSession> inSession,
                                                             int32_t inTrackIndex, size_t inChannelCount)
    : AudioPrefetchSource(inChannelCount), mSession(std::move(inSession)), mTrackIndex(inTrackIndex)
{}

NXSequenceAudioPrefetchSource::~NXSequenceAudioPrefetchSource()
{
    CancelFrames(false);
}

void NXSequenceAudioPrefetchSource::Stop()
{
    TOVIK_TRACE("NXAudio", 6, "Stop ", mTrackIndex);
    AudioPrefetchSource::Stop();
    TOVIK_TRACE("NXAudio", 6, "Stopped ", mTrackIndex);
}

void NXSequenceAudioPrefetchSource::CancelFrames(bool inReset)
{
    TOVIK_TRACE("NXAudio", 6, "Enter CancelFrames ", mTrackIndex);
    AudioPrefetchSource::CancelFrames(inReset);
    mPatience.Reset();
    TOVIK_TRACE("NXAudio", 6, "CancelFrames ", mTrackIndex);
}

int64_t NXSequenceAudioPrefetchSource::GetNextFrame(AudioFrame*& outFrame)
{
    const int64_t frameNumber = GetCursor().GetNextFrameNumber();
    RenderSpanRequest request{.mTrackIndex = mTrackIndex,
                              .mStartSample = frameNumber * kSamplesPerFrame,
                              .mEndSample = (frameNumber + 1) * kSamplesPerFrame};
    if (mPatience.ShouldWait(mSession->PrepareSpan(request)))
        return tovikplayer::kNoFrame;

    outFrame = &BeginFrame();
    outFrame->mChannels.Clear();
    request.mFrameIndex = GetSlotIndex(*outFrame);
    request.mChannels = outFrame->mChannels.GetBuffers();
    request.mRequestId = outFrame->mRequest;
    request.mCompletion =
        tovikcore::WeakBind(&NXSequenceAudioPrefetchSource::OnSpanRendered, WeakAs<NXSequenceAudioPrefetchSource>());

    TOVIK_TRACE("NXAudio", 6, "RequestSpanData: ", request.mStartSample, " : ", mTrackIndex, ", ", request.mFrameIndex);
    mSession->RequestSpanData(request);
    return frameNumber;
}

void NXSequenceAudioPrefetchSource::CancelRender(const tovikcore::Guid& inRequest)
{
    mSession->CancelRequest(inRequest);
}

// Whatever the status: a span that was not rendered plays as the silence that it was cleared to.
void NXSequenceAudioPrefetchSource::OnSpanRendered(const RenderSpanRequest& inResult, NXRenderStatus)
{
    TOVIK_TRACE("NXAudio", 6, "FrameReady: ", inResult.mStartSample, " : ", mTrackIndex, ", ", inResult.mFrameIndex);
    UpdateFrame(inResult.mRequestId, [this](AudioFrame& ioFrame) {
        TOVIK_TRACE("NXAudio", 6, "FrameReady: set mDataReady ", mTrackIndex);
        FrameReady(ioFrame);
    });
}

} // namespace NuvexaIF
