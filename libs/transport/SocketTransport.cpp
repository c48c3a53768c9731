/*
 * Runs one io_context on a fixed set of threads, and makes the servers and sessions that work on
 * it. Create returns a shared pointer because ServerStart needs shared_from_this; each server then
 * holds the transport, and so its threads, for as long as it lives.
 */
#include "libs/transport/SocketTransport.h"

#include "libs/transport/SocketServer.h"
#include "libs/transport/SocketSession.h"
#include "libs/transport/UnixSocket.h"

#include <boost/asio/post.hpp>

#include <pthread.h>

#include <algorithm>

namespace toviktransport {

std::shared_ptr<SocketTransport> SocketTransport::Create(int inThreadCount)
{
    return std::shared_ptr<SocketTransport>(new SocketTransport(inThreadCount));
}

SocketTransport::SocketTransport(int inThreadCount) : mContext(std::make_shared<boost::asio::io_context>())
{
    // Counted as work, this keeps run() from returning while there is nothing to do. StopThreads
    // gives it back.
    mContext->get_executor().on_work_started();
    try {
        for (int i = 0; i < inThreadCount; ++i) {
            // Each thread shares the context, because it may outlive this object.
            mThreads.emplace_back([context = mContext] {
                pthread_setname_np(pthread_self(), "link transport");
                context->run();
            });
        }
    } catch (...) {
        // Destroying a joinable std::thread ends the process, so threads already started are
        // joined before the exception leaves.
        StopThreads();
        throw;
    }
}

SocketTransport::~SocketTransport()
{
    StopThreads();
}

void SocketTransport::StopThreads()
{
    mContext->get_executor().on_work_finished();
    // No thread ends before the last handler has returned, so a handler can wait for none of them.
    const bool onOwnThread = std::ranges::count(mThreads, std::this_thread::get_id(), &std::thread::get_id) > 0;
    for (std::thread& thread : mThreads)
        onOwnThread ? thread.detach() : thread.join();
}

std::shared_ptr<Server> SocketTransport::ServerStart()
{
    try {
        return std::make_shared<SocketServer>(shared_from_this(), mContext);
    } catch (const std::runtime_error&) {
        // Other failures, such as std::bad_alloc, still reach the caller.
        return nullptr;
    }
}

std::shared_ptr<Session> SocketTransport::Connect(const std::string& inAddress)
{
    return Adopt(ConnectTo(inAddress));
}

std::shared_ptr<Session> SocketTransport::Adopt(tovikcore::FileDescriptor inSocket)
{
    // The session shares the context but does not keep the transport alive.
    return std::make_shared<SocketSession>(mContext, std::move(inSocket));
}

void SocketTransport::Post(std::function<void()> inTask)
{
    // Goes to the context and not to a strand, so with several threads tasks may run in parallel.
    boost::asio::post(*mContext, std::move(inTask));
}

} // namespace toviktransport
