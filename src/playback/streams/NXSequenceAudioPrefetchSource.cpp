/*
 * Asks the session for one track's samples, frame by frame, and has them written straight into the
 * frame's own buffers. GetNextFrame takes a slot and sends the request, OnSpanRendered marks the
 * slot ready, and CancelRender withdraws a request by its id. While clips are loading, mPatience
 * may put off the next frame.
 */
#include "playback/streams/NXSequenceAudioPrefetchSource.h"

#include "libs/core/Trace.h"
#include "playback/render/SequenceRenderSession.h"

namespace NuvexaIF {
namespace {

using tovikplayer::AudioFrame;

// The one track whose samples appear in the trace.
constexpr int32_t kTracedTrack = 2;

} // namespace

NXSequenceAudioPrefetchSource::NXSequenceAudioPrefetchSource(std::shared_ptr<SequenceRenderSession> inSession,
                                                             int32_t inTrackIndex, size_t inChannelCount)
    : AudioPrefetchSource(inChannelCount), mSession(std::move(inSession)), mTrackIndex(inTrackIndex)
{}

NXSequenceAudioPrefetchSource::~NXSequenceAudioPrefetchSource()
{
    // Done here, while mSession and the CancelRender override still exist; in a base destructor
    // both would be gone.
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
    // Gives the next wait its full length instead of what an old deadline has left.
    mPatience.Reset();
    TOVIK_TRACE("NXAudio", 6, "CancelFrames ", mTrackIndex);
}

int64_t NXSequenceAudioPrefetchSource::GetNextFrame(AudioFrame*& outFrame)
{
    const int64_t frameNumber = GetCursor().GetNextFrameNumber();
    RenderSpanRequest request{.mTrackIndex = mTrackIndex,
                              .mStartSample = frameNumber * kSamplesPerFrame,
                              .mEndSample = (frameNumber + 1) * kSamplesPerFrame};
    // The first refusal sets a deadline 1250 ms ahead: a call after 1000 ms still waits, one after
    // 1250 ms asks anyway. No slot has been taken yet, so leaving here has nothing to undo.
    if (mPatience.ShouldWait(mSession->PrepareSpan(request)))
        return tovikplayer::kNoFrame;

    outFrame = &BeginFrame();
    // Renders write only the parts that clips cover, so old samples would be heard in the gaps.
    outFrame->mChannels.Clear();
    request.mFrameIndex = GetSlotIndex(*outFrame);
    request.mChannels = outFrame->mChannels.GetBuffers();
    request.mRequestId = outFrame->mRequest;
    request.mCompletion =
        tovikcore::WeakBind(&NXSequenceAudioPrefetchSource::OnSpanRendered, WeakAs<NXSequenceAudioPrefetchSource>());

    TOVIK_TRACE("NXAudio", 6, "RequestSpanData: ", request.mStartSample, " : ", mTrackIndex, ", ", request.mFrameIndex);
    // The completion may run inside this call, so every field of the request is set before it.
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
        if (mTrackIndex == kTracedTrack) {
            const float* samples = ioFrame.mChannels.GetBuffers()[0];
            TOVIK_TRACE("NXAudio", 6, "mChannels[0..5] ", samples[0], ", ", samples[1], ", ", samples[2], ", ",
                        samples[3], ", ", samples[4], ", ", samples[5]);
        }
        TOVIK_TRACE("NXAudio", 6, "FrameReady: set mDataReady ", mTrackIndex);
        const bool wasReady = IsReady();
        FrameReady(ioFrame);
        if (!wasReady && IsReady())
            TOVIK_TRACE("NXAudio", 6, "SendSourceReadySignal ", mTrackIndex);
    });
}

} // namespace NuvexaIF
