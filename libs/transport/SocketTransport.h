#pragma once

#include "libs/transport/Server.h"

#include <thread>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace toviktransport {

// The threads that drive a group of Unix sockets.
class SocketTransport : public std::enable_shared_from_this<SocketTransport> {
public:
    static std::shared_ptr<SocketTransport> Create(int inThreadCount);

    // Close every started session first. Waits for the handlers, unless it is called from one of them.
    ~SocketTransport();

    // Listens inside a fresh private folder; empty when no socket can be made.
    std::shared_ptr<Server> ServerStart();

    // Throws std::system_error when nobody listens at inAddress, or another user does.
    std::shared_ptr<Session> Connect(const std::string& inAddress);

    // Takes over a stream socket that is already connected.
    std::shared_ptr<Session> Adopt(tovikcore::FileDescriptor inSocket);

    void Post(std::function<void()> inTask);

private:
    explicit SocketTransport(int inThreadCount);
    void StopThreads();

    std::shared_ptr<boost::asio::io_context> mContext;
    std::vector<std::thread> mThreads;
};

} // namespace toviktransport
