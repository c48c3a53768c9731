#pragma once

#include "libs/marshal/RPCServer.h"
#include "libs/medialink/protocol/LinkRecords.h"
#include "link/BinaryDataChannel.h"
#include "link/VantrelManagerConnection.h"

#include <atomic>

namespace NuvexaIF {

class AudioRenderer;
class VideoRenderer;

// The link server: how the encoder, or any other process of this user, reaches the sources of export sessions.
// A handler keeps the server alive while it runs, so the server may end on one of its own threads.
class ServerImpl : public std::enable_shared_from_this<ServerImpl> {
public:
    using Parameters = std::map<std::u16string, std::u16string>;

    ServerImpl(std::u16string inName, Parameters inParameters);

    // Opens the socket and registers with the link manager. Without a socket the server answers nobody.
    void StartServing();
    // Ends both, whoever still holds the server, and waits for the handlers on other threads.
    void StopServing();

    // The address is empty when there is no socket.
    const vantrel::ServerConnection& GetEndpoint() const { return mEndpoint; }

    VideoRenderer& GetVideoRenderer() { return *mVideoRenderer; }
    AudioRenderer& GetAudioRenderer() { return *mAudioRenderer; }
    BinaryDataChannel& GetDataChannel() { return mDataChannel; }

    void ConnectToServer(const Responder& inResponder, const std::u16string& inClientName, const tovikcore::Guid&);
    void ConnectToServerWithVersion(const Responder& inResponder, const vantrel::ClientInfo& inClient);

private:
    toviktransport::TransportError OnConnectionOpened(const toviktransport::Session&);
    toviktransport::TransportError OnConnectionClosed(const toviktransport::Session& inPeer);

    const std::u16string mName;
    const Parameters mServerParams;
    const std::shared_ptr<VideoRenderer> mVideoRenderer;
    const std::shared_ptr<AudioRenderer> mAudioRenderer;
    BinaryDataChannel mDataChannel;
    std::atomic<int32_t> mConnectionCount = 0;

    tovikmarshal::MessageRegistrar mRegistrar;
    vantrel::ServerConnection mEndpoint;
    std::optional<VantrelManagerConnection> mManagerConnection;
    std::optional<tovikmarshal::RPCServer> mRPCServer;
};

} // namespace NuvexaIF
