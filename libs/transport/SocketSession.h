#pragma once

#include "libs/transport/Session.h"

#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <deque>
#include <mutex>

namespace toviktransport {

using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

// A session on a Unix socket. Each message is a 32-bit little-endian length and that many bytes. Asio only says when
// the socket is ready, because its own reads and writes cannot carry descriptors.
class SocketSession final : public Session, public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(std::shared_ptr<boost::asio::io_context> inContext, tovikcore::FileDescriptor inSocket);

    void Start(MessageHandler inOnMessage, ClosedHandler inOnClosed) override;
    void Send(Message inMessage) override;
    void Close() override;

private:
    using Socket = boost::asio::posix::stream_descriptor;

    // These run on the strand.
    void WaitForInput();
    bool Receive();
    void WaitToFlush();
    void Finish();

    // These need mMutex.
    void Flush();
    void CloseLocked();

    const std::shared_ptr<boost::asio::io_context> mContext;
    Strand mStrand;
    Socket mSocket;
    const int mDescriptor;

    MessageHandler mOnMessage;
    ClosedHandler mOnClosed;
    uint32_t mIncomingSize = 0;
    size_t mReceived = 0; // of the length and the bytes together
    Message mIncoming;

    std::mutex mMutex;
    std::atomic<bool> mClosed = false;
    std::deque<Message> mOutgoing;
    size_t mSent = 0; // of the first outgoing message
    size_t mBacklog = 0;
};

} // namespace toviktransport
