/*
 * Serves the sources of export sessions to other processes: opens a socket, answers the registered
 * messages on it, then announces its address to the link manager. Peers coming and going are
 * counted, and whatever a peer had asked of the data channel and the two renderers is dropped when
 * its connection closes. A shared_ptr must own the server before StartServing, which calls
 * shared_from_this.
 */
#include "link/ServerImpl.h"

#include "libs/core/Config.h"
#include "libs/core/Trace.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/manager/VantrelManager.h"
#include "libs/medialink/protocol/RecordJSON.h"
#include "libs/transport/SocketTransport.h"
#include "link/AudioRenderer.h"
#include "link/MessageCatalogue.h"
#include "link/VideoRenderer.h"

namespace NuvexaIF {

using toviktransport::TransportError;

namespace {
constexpr int kThreadCount = 2;
constexpr int32_t kServerAPIVersion = 1;
} // namespace

ServerImpl::ServerImpl(std::u16string inName, Parameters inParameters)
    : mName(std::move(inName)), mServerParams(std::move(inParameters)),
      mVideoRenderer(std::make_shared<VideoRenderer>()), mAudioRenderer(std::make_shared<AudioRenderer>())
{
    // Done in the body, when all members are constructed, so the messages are in place before
    // StartServing passes the registrar to the RPC server.
    RegisterLinkMessages(mRegistrar, *this);
}

void ServerImpl::StartServing()
{
    const auto listener = toviktransport::SocketTransport::Create(kThreadCount)->ServerStart();
    if (!listener)
        return;
    // Must be set before the manager connection is made below, which passes the endpoint on.
    mEndpoint.address = listener->GetAddress();

    // The listener's handlers hold the server weakly and so do not keep it alive. The lock does so
    // for the length of one call, and an event that comes after the server has gone is answered
    // with kRefused.
    const auto bind = [weak = weak_from_this()](auto inHandler) {
        return [weak, inHandler](const std::shared_ptr<toviktransport::Session>& inPeer) {
            const auto self = weak.lock();
            return self ? std::invoke(inHandler, *self, *inPeer) : TransportError::kRefused;
        };
    };
    listener->SetConnectionOpenedHandler(bind(&ServerImpl::OnConnectionOpened));
    listener->SetConnectionClosedHandler(bind(&ServerImpl::OnConnectionClosed));
    mRPCServer.emplace(listener, ShareRegistrar(shared_from_this(), mRegistrar), "ServerUnknown");

    // A LinkError is only traced, and the RPC server made above goes on running. Other exceptions
    // leave StartServing.
    try {
        mManagerConnection.emplace(vantrel::LaunchVantrelManagerRPC(), mEndpoint, mName, tovikcore::File());
    } catch (const vantrel::LinkError& error) {
        TOVIK_TRACE("VTIFServer", 1, "ServerImpl::StartServing found no link manager: ", error.what());
    }
}

// Resetting an empty optional does nothing, so this also works after a start that found no socket
// or no manager.
void ServerImpl::StopServing()
{
    mRPCServer.reset();
    mManagerConnection.reset();
}

void ServerImpl::ConnectToServer(const Responder& inResponder, const std::u16string&, const tovikcore::Guid&)
{
    SendValueReply(inResponder,
                   vantrel::ServerDescription{mName, kServerAPIVersion, tovikcore::config::GetClientVersion(),
                                              mServerParams, false});
}

void ServerImpl::ConnectToServerWithVersion(const Responder& inResponder, const vantrel::ClientInfo& inClient)
{
    // ConnectToServer ignores both the name and the Guid, so the new Guid only fills the
    // parameter.
    ConnectToServer(inResponder, inClient.name, tovikcore::Guid::CreateUnique());
}

TransportError ServerImpl::OnConnectionOpened(const toviktransport::Session&)
{
    // The count includes the peer being opened: the first takes it from 0 to 1 and is accepted.
    return ++mConnectionCount > 0 ? TransportError::kNone : TransportError::kRefused;
}

// A peer may die at any moment, so what it asked for ends with its connection.
TransportError ServerImpl::OnConnectionClosed(const toviktransport::Session& inPeer)
{
    --mConnectionCount;
    mDataChannel.DropPeer(inPeer);
    // Requests are found by the session's address, so they have to go while the session still
    // exists and no other can have that address.
    mVideoRenderer->DropPeer(inPeer);
    mAudioRenderer->DropPeer(inPeer);
    return TransportError::kNone;
}

} // namespace NuvexaIF
