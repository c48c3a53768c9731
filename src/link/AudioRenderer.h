#pragma once

#include "libs/core/File.h"
#include "libs/core/SharedSlot.h"
#include "libs/medialink/AudioRenderOptions.h"
#include "libs/medialink/AudioRenderer.h"
#include "libs/medialink/ConnectionStatus.h"
#include "link/PeerTable.h"

namespace NuvexaIF {

// Serves the sound of export sessions, through rendering sessions that give block after block. A request is answered
// once, with a plain OK, after its block or its generation error has been published under the request's Guid.
class AudioRenderer : public std::enable_shared_from_this<AudioRenderer> {
public:
    // inBlockSize counts the samples of all channels. The answer is the rendering session's Guid.
    void CreateAudioRenderingSession(const Responder& inResponder, const tovikcore::File&,
                                     const tovikcore::Guid& inSource, const vantrel::AudioRenderOptions& inOptions,
                                     const tovikmediatypes::RatioTime& inStartTime, uint32_t inBlockSize);
    void RenderAudio(const Responder& inResponder, const tovikcore::Guid& inSession, const tovikcore::Guid& inRequest);
    void RenderAudioAtTime(const Responder& inResponder, const tovikcore::Guid& inSession,
                           const tovikcore::Guid& inRequest, const tovikmediatypes::RatioTime& inTime);
    void CancelAudioRender(const tovikcore::Guid& inSession, const tovikcore::Guid& inRequest);
    void DisposeAudioRenderingSession(const tovikcore::Guid& inSession);

    void DropPeer(const toviktransport::Session& inPeer);

private:
    // Empty until the source has made the renderer.
    using AudioRenderingSession = tovikcore::SharedSlot<vantrel::AudioRenderer>;

    struct PendingRequest {
        Responder responder;
        std::shared_ptr<vantrel::AudioRenderer> renderer; // Held, so that the request outlasts a disposed session.
    };

    void OnRendererCreated(const Responder& inResponder, const tovikcore::Guid& inSource,
                           const tovikcore::Guid& inSession, vantrel::ConnectionStatus,
                           const std::shared_ptr<vantrel::AudioRenderer>& inRenderer);
    std::shared_ptr<vantrel::AudioRenderer> FindRenderer(const tovikcore::Guid& inSession) const;
    // Null when there is nothing to render: the session is unknown, or the request is pending already.
    std::shared_ptr<vantrel::AudioRenderer> BeginRequest(const Responder& inResponder, const tovikcore::Guid& inSession,
                                                         const tovikcore::Guid& inRequest);
    vantrel::RenderCompletion MakeCompletion();
    void CancelRequest(const tovikcore::Guid& inRequest);
    void OnAudioRenderComplete(const tovikcore::Guid& inRequest, std::shared_ptr<processcoordination::BinaryReference>,
                               int inResult);

    PeerTable<std::shared_ptr<AudioRenderingSession>> mSessions;
    PeerTable<PendingRequest> mRequests;
};

} // namespace NuvexaIF
