/*
 * Renders single frames on demand, across all tracks. RenderFrame withdraws the session's open
 * requests, files a PendingFrame under a new id and sends the request. Each result is added to the
 * packet of its frame, and the first one that is not partial takes the frame out of the map and
 * calls its completion.
 */
#include "playback/streams/NXSequenceVideoPlaybackStream.h"

#include "libs/core/Text.h"
#include "libs/core/Trace.h"
#include "model/layer/NXLayerTransaction.h"
#include "model/sequence/NXSequence.h"
#include "playback/NXSequencePlayerPacket.h"
#include "playback/render/SequenceRenderSession.h"
#include "playback/streams/NXSequenceVideoPrefetchSource.h"
#include "playback/streams/VideoSpans.h"

namespace NuvexaIF {
namespace {

void TraceResult(const RenderSpanRequest& inResult)
{
    const auto describe = [&, &layer = inResult.mLayerProperties] {
        return tovikcore::Concat("OnSingleVideoFrameRenderedSync: (ID, mFramesFound, mBinarydata) : (",
                                 layer.mLayerName, ", ", int{inResult.mFramesFound}, ", ",
                                 static_cast<const void*>(layer.mBinaryData.get()), ")");
    };
    if (inResult.mFramesFound)
        TOVIK_TRACE("NXVideo", 6, describe());
    else
        TOVIK_TRACE("NXVideo", 7, describe());
}

} // namespace

NXSequenceVideoPlaybackStream::NXSequenceVideoPlaybackStream(const std::shared_ptr<SequenceRenderSession>& inSession)
    : VideoPlaybackStream(inSession->GetSequence()->GetVideoFrameDurationRatio(),
                          std::make_shared<NXSequenceVideoPrefetchSource>(inSession),
                          inSession->GetSequence()->GetDuration()),
      mSession(inSession)
{}

NXSequenceVideoPlaybackStream::~NXSequenceVideoPlaybackStream()
{
    // The bound callback has lost its object by now, so these cancellations do not come back and
    // change the map during the loop. The pending completions are not called.
    for (const auto& [request, frame] : mPendingFrames)
        mSession->CancelRequest(request);
}

void NXSequenceVideoPlaybackStream::RenderFrame(int64_t inFrame, RenderCompletion inCompletion)
{
    // The frame is wanted now, before whatever was asked for earlier.
    mSession->CancelTrackRenders();
    RenderSpanRequest request = MakeFrameRequest(*mSession, inFrame);
    request.mRequestId = tovikcore::Guid::CreateUnique();
    request.mCompletion =
        tovikcore::WeakBind(&NXSequenceVideoPlaybackStream::OnSingleVideoFrameRenderedSync,
                            std::static_pointer_cast<NXSequenceVideoPlaybackStream>(shared_from_this()));

    // A clip that is still loading does not hold the frame back; the answer travels with the
    // packet, so the receiver can tell.
    PendingFrame pending{MakePacket(*mSession), std::move(inCompletion), mSession->PrepareSpan(request)};
    {
        const std::lock_guard lock(mPendingMutex);
        // Must come before RequestSpanData, which may deliver inside the call: a result whose id
        // is not in the map is dropped.
        mPendingFrames.emplace(request.mRequestId, std::move(pending));
    }
    TOVIK_TRACE("NXVideo", 6, "RenderFrame(),index,mStartSample: ", request.mFrameIndex, ", ", request.mStartSample);
    mSession->RequestSpanData(request);
}

void NXSequenceVideoPlaybackStream::OnSingleVideoFrameRenderedSync(const RenderSpanRequest& inResult,
                                                                   NXRenderStatus inStatus)
{
    TraceResult(inResult);

    std::unique_lock lock(mPendingMutex);
    const auto found = mPendingFrames.find(inResult.mRequestId);
    if (found == mPendingFrames.end())
        return;
    // Partial results are added too, but only the answer for the last one decides between a packet
    // and an empty completion.
    const bool done = AddResult(*found->second.packet, *mSession, inResult, inStatus);
    if (inStatus == kNXRenderPartial)
        return;
    // Taken out under the lock and completed after it, so the completion may ask for another
    // frame: RenderFrame locks the same mutex.
    const PendingFrame frame = std::move(mPendingFrames.extract(found).mapped());
    lock.unlock();

    if (!done)
        return frame.completion({});
    TOVIK_TRACE("NXVideo", 6, "OnSingleVideoFrameRenderedSync: (kNXRenderDone), count= ",
                frame.packet->GetTransaction()->mUpdates.size());
    frame.completion({frame.packet, frame.mediaReady});
}

} // namespace NuvexaIF
