/*
 * Accepts peers on a Unix socket and keeps their sessions until they close. SocketServer owns the
 * folder and passes the handlers to a Listener, which does the accepting on its strand: wait until
 * the socket is readable, accept one peer, open a session, wait again. Each pending callback holds
 * a shared pointer to the Listener, so it can outlive the server. mMutex guards the stopped flag
 * and the set of sessions, which Stop and the sessions' own strands also reach.
 */
#include "libs/transport/SocketServer.h"

#include "libs/transport/SocketSession.h"
#include "libs/transport/UnixSocket.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sys/socket.h>

#include <set>

namespace toviktransport {
namespace {

constexpr std::chrono::milliseconds kAcceptRetryDelay(100);

} // namespace

class SocketServer::Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(std::shared_ptr<boost::asio::io_context> inContext, tovikcore::FileDescriptor inSocket)
        : mContext(std::move(inContext)), mStrand(mContext->get_executor()), mSocket(mStrand, inSocket.Get()),
          mRetryTimer(mStrand)
    {
        // Until mSocket has taken the descriptor, inSocket still owns it, so it is released only
        // here.
        inSocket.Release();
    }

    void Start()
    {
        boost::asio::post(mStrand, [self = shared_from_this()] { self->WaitForPeer(); });
    }

    // False when it had stopped before.
    bool Stop()
    {
        const std::lock_guard lock(mMutex);
        if (std::exchange(mStopped, true))
            return false;
        // Close only wakes a session. Its Forget comes later, on the session's strand, so the set
        // does not change during this loop.
        for (const auto& session : mSessions)
            session->Close();
        // The socket is used only on the strand, so it is closed there too. That ends a pending
        // wait with an error, and the accept loop with it.
        boost::asio::post(mStrand, [self = shared_from_this()] {
            boost::system::error_code ignored;
            std::ignore = self->mSocket.close(ignored);
        });
        return true;
    }

    ConnectionHandler onOpened;
    ConnectionHandler onClosed;
    MessageHandler onMessage;

private:
    void WaitForPeer()
    {
        mSocket.async_wait(mSocket.wait_read, [self = shared_from_this()](boost::system::error_code inError) {
            if (!inError)
                self->Accept();
        });
    }

    void Accept()
    {
        tovikcore::FileDescriptor peer(::accept4(mSocket.native_handle(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!peer) {
            // Out of descriptors, the socket stays ready; asking again at once would spin.
            mRetryTimer.expires_after(kAcceptRetryDelay);
            mRetryTimer.async_wait([self = shared_from_this()](boost::system::error_code) { self->WaitForPeer(); });
            return;
        }
        if (IsPeerOurUser(peer.Get()) && HasRoom())
            Open(std::make_shared<SocketSession>(mContext, std::move(peer)));
        WaitForPeer();
    }

    // A connection beyond the limit is closed at once, as one of another user is.
    bool HasRoom()
    {
        // Sessions are added only on this strand, so the room found here cannot be taken before
        // Open fills it.
        const std::lock_guard lock(mMutex);
        return mSessions.size() < kMaxConnections;
    }

    void Open(const std::shared_ptr<Session>& inSession)
    {
        // Runs before the lock is taken, so the handler may call Stop, which needs mMutex. The
        // mStopped check below then closes this session.
        const bool isRefused = onOpened && onOpened(inSession) != TransportError::kNone;
        const auto self = shared_from_this();
        const std::lock_guard lock(mMutex);
        mSessions.insert(inSession);
        if (isRefused || mStopped)
            inSession->Close();
        // Even a refused session is started, because its closed handler runs only through Start.
        // The handlers hold the session itself, a cycle that ends when it finishes and clears
        // them.
        inSession->Start([self, inSession](Message inMessage) { self->onMessage(inSession, std::move(inMessage)); },
                         [self, inSession] { self->Forget(inSession); });
    }

    void Forget(const std::shared_ptr<Session>& inSession)
    {
        {
            const std::lock_guard lock(mMutex);
            mSessions.erase(inSession);
        }
        // Called outside the lock, so that this handler may stop the server as well.
        if (onClosed)
            onClosed(inSession);
    }

    // Declared first and so destroyed last, after the strand, socket and timer that depend on it.
    const std::shared_ptr<boost::asio::io_context> mContext;
    Strand mStrand;
    boost::asio::posix::stream_descriptor mSocket;
    boost::asio::steady_timer mRetryTimer;

    std::mutex mMutex;
    bool mStopped = false;
    std::set<std::shared_ptr<Session>> mSessions;
};

SocketServer::SocketServer(std::shared_ptr<SocketTransport> inTransport,
                           std::shared_ptr<boost::asio::io_context> inContext)
    : mTransport(std::move(inTransport)), mFolder(MakePrivateFolder())
{
    try {
        mListener = std::make_shared<Listener>(std::move(inContext), ListenAt(mFolder.socket));
    } catch (...) {
        // The destructor does not run when the constructor throws, so the folder is removed here.
        RemoveFolder();
        throw;
    }
}

SocketServer::~SocketServer()
{
    Stop();
}

void SocketServer::SetConnectionOpenedHandler(ConnectionHandler inHandler)
{
    mListener->onOpened = std::move(inHandler);
}

void SocketServer::SetConnectionClosedHandler(ConnectionHandler inHandler)
{
    mListener->onClosed = std::move(inHandler);
}

void SocketServer::Serve(MessageHandler inOnMessage)
{
    // Must precede Start: the strand reads the handlers without a lock.
    mListener->onMessage = std::move(inOnMessage);
    mListener->Start();
}

void SocketServer::Stop()
{
    // Only the first stop gets true, so the destructor does nothing after an explicit Stop.
    if (mListener->Stop())
        RemoveFolder();
}

void SocketServer::RemoveFolder()
{
    RemovePrivateFolder(mFolder);
}

} // namespace toviktransport
