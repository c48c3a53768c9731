/*
 * Takes a peer's audio from session to finished block. Creating a session enters an empty slot in
 * mSessions, which the source's callback fills later. A render request is entered in mRequests
 * before the renderer is called; completion, cancellation and the peer's departure all end in
 * OnAudioRenderComplete, where taking the entry out decides who answers. Callbacks hold this
 * object weakly, so it must be owned by a shared_ptr.
 */
#include "link/AudioRenderer.h"

#include "libs/core/WeakBind.h"
#include "link/export/RenderSession.h"
#include "link/export/RenderSessionRegistry.h"

namespace NuvexaIF {

using namespace processcoordination;
using tovikcore::Guid;
using tovikmarshal::kErrorGeneral;
using tovikmediatypes::RatioTime;

namespace {
// 16,777,216 samples over all channels, so about 8.4 million for each side of a stereo block.
constexpr uint32_t kMaxBlockSize = 1 << 24;
}

void AudioRenderer::CreateAudioRenderingSession(const Responder& inResponder, const tovikcore::File&,
                                                const Guid& inSource, const vantrel::AudioRenderOptions& inOptions,
                                                const RatioTime& inStartTime, uint32_t inBlockSize)
{
    const auto source = FindRenderSessionByGuid(inSource);
    if (!source)
        return inResponder.SendError(kErrorGeneral, kNoSuchRenderSession + inSource.AsString());
    if (inBlockSize == 0 || inBlockSize > kMaxBlockSize)
        return inResponder.SendError(kErrorGeneral, u"The block size is out of range");

    // Entered now, so that a peer which leaves before the renderer is made takes the session with it.
    const Guid session = Guid::CreateUnique();
    mSessions.Add(session, inResponder, std::make_shared<AudioRenderingSession>());
    source->GetAudioRenderer(
        tovikcore::WeakBind(&AudioRenderer::OnRendererCreated, weak_from_this(), inResponder, inSource, session),
        inOptions, inStartTime, inBlockSize);
}

void AudioRenderer::OnRendererCreated(const Responder& inResponder, const Guid& inSource, const Guid& inSession,
                                      vantrel::ConnectionStatus,
                                      const std::shared_ptr<vantrel::AudioRenderer>& inRenderer)
{
    // The session may have been disposed of, or its peer dropped, while the source was at work. A
    // renderer that comes too late is not stored.
    const auto session = mSessions.Find(inSession);
    if (!session || !inRenderer) {
        DisposeAudioRenderingSession(inSession);
        return inResponder.SendError(kErrorGeneral, u"No audio for source " + inSource.AsString());
    }
    (*session)->Exchange(inRenderer);
    // Sent after the slot is filled, as the peer may ask for audio as soon as it knows the Guid.
    SendValueReply(inResponder, inSession);
}

std::shared_ptr<vantrel::AudioRenderer> AudioRenderer::FindRenderer(const Guid& inSession) const
{
    const auto session = mSessions.Find(inSession);
    // Null for an unknown session and also for one whose renderer has not arrived yet.
    return session ? (*session)->Get() : nullptr;
}

std::shared_ptr<vantrel::AudioRenderer> AudioRenderer::BeginRequest(const Responder& inResponder, const Guid& inSession,
                                                                    const Guid& inRequest)
{
    auto renderer = FindRenderer(inSession);
    if (!renderer || mRequests.Add(inRequest, inResponder, {inResponder, renderer}))
        return renderer;
    // A Guid that is pending already gets its OK at once and is not rendered twice; the first
    // request keeps its own entry and responder.
    inResponder.SendSimpleOK();
    return nullptr;
}

vantrel::RenderCompletion AudioRenderer::MakeCompletion()
{
    return tovikcore::WeakBind(&AudioRenderer::OnAudioRenderComplete, weak_from_this());
}

void AudioRenderer::RenderAudio(const Responder& inResponder, const Guid& inSession, const Guid& inRequest)
{
    // The entry is in the table before this call, so a completion that comes at once, even from
    // inside it, finds a request to answer.
    if (const auto renderer = BeginRequest(inResponder, inSession, inRequest))
        renderer->RenderAudio(MakeCompletion(), inRequest);
}

void AudioRenderer::RenderAudioAtTime(const Responder& inResponder, const Guid& inSession, const Guid& inRequest,
                                      const RatioTime& inTime)
{
    if (const auto renderer = BeginRequest(inResponder, inSession, inRequest))
        renderer->RenderAudioAtTime(MakeCompletion(), inRequest, inTime);
}

void AudioRenderer::CancelAudioRender(const Guid& inSession, const Guid& inRequest)
{
    // Does nothing once the session is disposed of; its pending requests then run to their own
    // completion.
    if (FindRenderer(inSession))
        CancelRequest(inRequest);
}

void AudioRenderer::CancelRequest(const Guid& inRequest)
{
    // Find leaves the entry in the table, for OnAudioRenderComplete to take.
    if (const auto request = mRequests.Find(inRequest)) {
        // The peer is answered first. A completion that the renderer reports because of the
        // cancelling then finds no entry and is ignored.
        OnAudioRenderComplete(inRequest, nullptr, kResultCancelled);
        request->renderer->CancelAudioRender(inRequest);
    }
}

// A renderer has published its result by now, which makes a second error under the same Guid harmless.
void AudioRenderer::OnAudioRenderComplete(const Guid& inRequest, std::shared_ptr<BinaryReference>, int inResult)
{
    // When a cancellation and a completion meet, the one that takes the entry answers and the
    // other returns.
    const auto request = mRequests.Take(inRequest);
    if (!request)
        return;
    // Must come before the OK, which tells the peer that a block or an error is there under the
    // Guid.
    if (inResult != kResultSuccess)
        PutBinaryDataGenerationError(inRequest, inResult);
    request->responder.SendSimpleOK();
}

void AudioRenderer::DisposeAudioRenderingSession(const Guid& inSession)
{
    mSessions.Take(inSession);
}

void AudioRenderer::DropPeer(const toviktransport::Session& inPeer)
{
    // Calls CancelRequest directly, so requests whose session is already disposed of are cancelled
    // too.
    for (const Guid& request : mRequests.List(&inPeer))
        CancelRequest(request);
    for (const Guid& session : mSessions.List(&inPeer))
        DisposeAudioRenderingSession(session);
}

} // namespace NuvexaIF
