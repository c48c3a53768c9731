#pragma once

#include "libs/marshal/MessageRegistrar.h"
#include "libs/transport/Server.h"

namespace tovikmarshal {

// Hands the messages that arrive at a listening socket to a registrar's handlers. Connections are served in parallel,
// but the messages of one connection run one after another, so a cancel never overtakes its request.
class RPCServer {
public:
    // The name is for trace lines.
    RPCServer(std::shared_ptr<toviktransport::Server> inServer, std::weak_ptr<const MessageRegistrar> inRegistrar,
              std::string inName);
    RPCServer(const RPCServer&) = delete;

    // Closes every connection. A handler may destroy its own server.
    ~RPCServer();

private:
    const std::shared_ptr<toviktransport::Server> mServer;
};

} // namespace tovikmarshal
