#pragma once

#include "libs/transport/Session.h"

#include <memory>

namespace toviktransport {

enum class TransportError { kNone = 0, kRefused = 5 };

// Far more than the encoder's jobs need, and far fewer than the descriptors that a process may hold.
inline constexpr size_t kMaxConnections = 64;

// A listening socket. It admits only peers that run under our own user id, and at most kMaxConnections at a time.
class Server {
public:
    using ConnectionHandler = std::function<TransportError(const std::shared_ptr<Session>&)>;
    using MessageHandler = std::function<void(const std::shared_ptr<Session>&, Message)>;

    // Stops the server.
    virtual ~Server() = default;

    // The path of the socket.
    virtual const std::string& GetAddress() const = 0;

    // Set these before Serve. An error from the first refuses the connection; the second follows in either case.
    virtual void SetConnectionOpenedHandler(ConnectionHandler inHandler) = 0;
    virtual void SetConnectionClosedHandler(ConnectionHandler inHandler) = 0;

    // Starts accepting. Connections are served in parallel, each under the rules of Session::Start.
    virtual void Serve(MessageHandler inOnMessage) = 0;

    // Removes the socket and closes every connection, without waiting for a handler that is running.
    virtual void Stop() = 0;
};

} // namespace toviktransport
