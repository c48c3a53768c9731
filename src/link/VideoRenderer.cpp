/*
 * Renders frames for peers, where a request ends by its frame, a cancel or the loss of its peer,
 * whichever comes first. Each of these takes the entry out of mRequests, and the one that gets it
 * publishes the outcome and then sends the OK. Entries hold the session weakly, so a waiting
 * request does not keep it alive.
 */
#include "link/VideoRenderer.h"

#include "engine/VideoFrame.h"
#include "libs/core/WeakBind.h"
#include "libs/medialink/BinaryData.h"
#include "link/export/RenderSession.h"
#include "link/export/RenderSessionRegistry.h"

namespace NuvexaIF {

using namespace processcoordination;
using tovikcore::Guid;

void VideoRenderer::RenderVideo(const Responder& inResponder, const tovikcore::File&, const Guid& inSource,
                                const Guid& inRequest, const tovikmediatypes::RatioTime& inTime,
                                const vantrel::VideoRenderOptions& inOptions)
{
    const auto session = FindRenderSessionByGuid(inSource);
    if (!session)
        return inResponder.SendError(tovikmarshal::kErrorGeneral, kNoSuchRenderSession + inSource.AsString());
    // Entered before the frame is requested, or a quick completion would find no entry and leave
    // the peer unanswered. A Guid already in use gets an OK without a second render, and the first
    // request keeps its entry.
    if (!mRequests.Add(inRequest, inResponder, {session, inResponder}))
        return inResponder.SendSimpleOK();
    session->RequestFrame(inRequest, inTime, inOptions,
                          tovikcore::WeakBind(&VideoRenderer::OnFrameRendered, weak_from_this(), inRequest));
}

void VideoRenderer::OnFrameRendered(const Guid& inRequest, const std::shared_ptr<VideoFrame>& inFrame,
                                    NXStatusEnum inStatus)
{
    const auto request = mRequests.Take(inRequest);
    if (!request)
        return;
    // Success without a frame needs no publishing here: for a clip without a look, the media layer
    // has already published under the request's Guid.
    if (inStatus != kNXSuccess)
        PutBinaryDataGenerationError(inRequest, inStatus == kNXCancelled ? kResultCancelled : kResultFailed);
    else if (inFrame)
        inFrame->Complete(inRequest);
    request->responder.SendSimpleOK();
}

void VideoRenderer::CancelVideoRender(const Guid& inRequest)
{
    const auto request = mRequests.Take(inRequest);
    if (!request)
        return;
    // If the session has ended, the peer still gets its cancelled result and its OK.
    if (const auto session = request->session.lock())
        session->NotifyFrameCancelled(inRequest);
    PutBinaryDataGenerationError(inRequest, kResultCancelled);
    request->responder.SendSimpleOK();
}

void VideoRenderer::DropPeer(const toviktransport::Session& inPeer)
{
    // List returns a copy made under the lock, so entries can be taken out during the loop. A
    // request that completes meanwhile is passed over by CancelVideoRender.
    for (const Guid& request : mRequests.List(&inPeer))
        CancelVideoRender(request);
}

} // namespace NuvexaIF
