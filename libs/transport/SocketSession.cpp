#include "libs/transport/SocketSession.h"

#include "libs/transport/UnixSocket.h"

#include <boost/asio/post.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <bit>

namespace toviktransport {
namespace {

static_assert(std::endian::native == std::endian::little);
constexpr size_t kLengthSize = sizeof(uint32_t);
constexpr size_t kMaxBacklog = 4 * size_t(kMaxMessageSize);
constexpr size_t kReceiveStep = 64 * 1024;

} // namespace

SocketSession::SocketSession(std::shared_ptr<boost::asio::io_context> inContext, tovikcore::FileDescriptor inSocket)
    : mContext(std::move(inContext)), mStrand(mContext->get_executor()), mSocket(mStrand, inSocket.Get()),
      mDescriptor(inSocket.Release())
{}

void SocketSession::Start(MessageHandler inOnMessage, ClosedHandler inOnClosed)
{
    mOnMessage = std::move(inOnMessage);
    mOnClosed = std::move(inOnClosed);
    boost::asio::post(mStrand, [self = shared_from_this()] { self->WaitForInput(); });
}

void SocketSession::WaitForInput()
{
    mSocket.async_wait(Socket::wait_read, [self = shared_from_this()](boost::system::error_code inError) {
        bool isOpen = !inError && !self->mClosed;
        try {
            isOpen = isOpen && self->Receive();
        } catch (const std::exception&) {
            // The message was not acceptable, which ends this connection and no other.
            isOpen = false;
        }
        isOpen ? self->WaitForInput() : self->Finish();
    });
}

// Delivers at most one message, so that a busy peer cannot keep a thread to itself. It never reads past the end of that
// message either: a descriptor that arrives belongs to it. The buffer grows with the bytes that have come, so that a
// length alone costs no memory.
bool SocketSession::Receive()
{
    for (;;) {
        std::span<char> missing;
        if (mReceived < kLengthSize) {
            missing = std::span(reinterpret_cast<char*>(&mIncomingSize), kLengthSize).subspan(mReceived);
        } else {
            const size_t arrived = mReceived - kLengthSize;
            if (arrived == mIncomingSize)
                break;
            if (arrived == mIncoming.bytes.size())
                mIncoming.bytes.resize(std::min<size_t>(mIncomingSize, arrived + std::max(arrived, kReceiveStep)));
            missing = std::span(mIncoming.bytes).subspan(arrived);
        }
        const ssize_t count = ReceiveSome(mDescriptor, missing, mIncoming.descriptor);
        if (count <= 0)
            return count == 0;
        mReceived += count;
        if (mReceived == kLengthSize && mIncomingSize > kMaxMessageSize)
            return false;
    }
    mReceived = 0;
    mOnMessage(std::exchange(mIncoming, {}));
    return true;
}

void SocketSession::Send(Message inMessage)
{
    const std::lock_guard lock(mMutex);
    if (mClosed || inMessage.bytes.size() > kMaxMessageSize || mBacklog > kMaxBacklog)
        return CloseLocked();

    const auto size = static_cast<uint32_t>(inMessage.bytes.size());
    inMessage.bytes.insert(0, reinterpret_cast<const char*>(&size), kLengthSize);
    mBacklog += inMessage.bytes.size();
    mOutgoing.push_back(std::move(inMessage));
    if (mOutgoing.size() == 1)
        Flush();
}

void SocketSession::Flush()
{
    while (!mClosed && !mOutgoing.empty()) {
        Message& message = mOutgoing.front();
        const ssize_t count = SendSome(mDescriptor, std::span(message.bytes).subspan(mSent), message.descriptor);
        // A peer that has gone may have left last words, so it is the reading side that closes the session.
        if (count < 0) {
            ::shutdown(mDescriptor, SHUT_RDWR);
            return;
        }
        if (count == 0)
            return boost::asio::post(mStrand, [self = shared_from_this()] { self->WaitToFlush(); });

        message.descriptor = {};
        mSent += count;
        if (mSent == message.bytes.size()) {
            mBacklog -= std::exchange(mSent, 0);
            mOutgoing.pop_front();
        }
    }
}

void SocketSession::WaitToFlush()
{
    mSocket.async_wait(Socket::wait_write, [self = shared_from_this()](boost::system::error_code) {
        const std::lock_guard lock(self->mMutex);
        self->Flush();
    });
}

void SocketSession::Close()
{
    const std::lock_guard lock(mMutex);
    CloseLocked();
}

void SocketSession::CloseLocked()
{
    // Shutting the socket down wakes the wait for input, which finishes on the strand.
    if (!mClosed.exchange(true))
        ::shutdown(mDescriptor, SHUT_RDWR);
    mOutgoing.clear();
}

void SocketSession::Finish()
{
    Close();
    boost::system::error_code ignored;
    std::ignore = mSocket.close(ignored);
    mIncoming = {};
    mOnMessage = nullptr;
    std::exchange(mOnClosed, nullptr)();
}

} // namespace toviktransport
