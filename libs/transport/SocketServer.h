#pragma once

#include "libs/transport/SocketTransport.h"
#include "libs/transport/UnixSocket.h"

namespace toviktransport {

// Listens on a Unix socket in a private folder, and removes both when it stops.
class SocketServer final : public Server {
public:
    SocketServer(std::shared_ptr<SocketTransport> inTransport, std::shared_ptr<boost::asio::io_context> inContext);
    ~SocketServer() override;

    const std::string& GetAddress() const override { return mFolder.socket; }
    void SetConnectionOpenedHandler(ConnectionHandler inHandler) override;
    void SetConnectionClosedHandler(ConnectionHandler inHandler) override;
    void Serve(MessageHandler inOnMessage) override;
    void Stop() override;

private:
    // What the handlers share; it outlives a server that is destroyed by one of them.
    class Listener;

    void RemoveFolder();

    const std::shared_ptr<SocketTransport> mTransport;
    const PrivateFolder mFolder;
    std::shared_ptr<Listener> mListener;
};

} // namespace toviktransport
