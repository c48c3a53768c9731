#pragma once

#include "libs/core/File.h"
#include "libs/medialink/VideoRenderOptions.h"
#include "link/PeerTable.h"

#include <nuvexaif/Status.h>

namespace NuvexaIF {

class RenderSession;
class VideoFrame;

// Serves the frames of export sessions. A request is answered once, with a plain OK, after its frame or its
// generation error has been published under the request's Guid.
class VideoRenderer : public std::enable_shared_from_this<VideoRenderer> {
public:
    void RenderVideo(const Responder& inResponder, const tovikcore::File&, const tovikcore::Guid& inSource,
                     const tovikcore::Guid& inRequest, const tovikmediatypes::RatioTime& inTime,
                     const vantrel::VideoRenderOptions& inOptions);
    void CancelVideoRender(const tovikcore::Guid& inRequest);

    void DropPeer(const toviktransport::Session& inPeer);

private:
    struct RenderRequest {
        std::weak_ptr<RenderSession> session;
        Responder responder;
    };

    void OnFrameRendered(const tovikcore::Guid& inRequest, const std::shared_ptr<VideoFrame>& inFrame,
                         NXStatusEnum inStatus);

    PeerTable<RenderRequest> mRequests;
};

} // namespace NuvexaIF
