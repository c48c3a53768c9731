/*
 * Runs one connection on which either side may call. SendRequest enters a callback in a shared
 * table under a fresh id and sends the envelope; the session's message handler then takes the
 * callback out by id when a reply comes, or passes a call on to the registrar. When the session
 * ends, the table is closed and the callbacks still in it are failed. Entries leave the table
 * under its mutex, so a reply and a disconnect cannot both run the same callback.
 */
#include "libs/marshal/RPCClient.h"

#include "libs/transport/SocketTransport.h"
#include "libs/transport/UnixSocket.h"

#include <mutex>

namespace tovikmarshal {
namespace {

void FailAsDisconnected(const RPCClient::ReplyCallback& inOnReply)
{
    inOnReply({.error = Error{kErrorGeneral, u"The connection is closed"}});
}

} // namespace

// The requests that wait for a reply. The session's handlers share it, as they may outlive the client.
class RPCClient::OpenRequests {
public:
    // The request's id; none, leaving ioCallback alone, once the connection has ended.
    std::optional<uint64_t> Add(ReplyCallback& ioCallback)
    {
        const std::lock_guard lock(mMutex);
        // Tested under the lock that FailAll holds to set it. A request is therefore either in the
        // table before FailAll empties it, or turned away here; none is left waiting for a reply
        // that cannot come.
        if (mClosed)
            return std::nullopt;
        mCallbacks.emplace(++mLastID, std::move(ioCallback));
        return mLastID;
    }

    void Answer(uint64_t inID, Reply inReply)
    {
        std::unique_lock lock(mMutex);
        const auto request = mCallbacks.extract(inID);
        // Unlocked before the callback runs, because the callback may send another request, and
        // Add would lock the same mutex again.
        lock.unlock();
        // An id that is unknown or already answered yields no entry, and the reply is dropped.
        if (request)
            request.mapped()(std::move(inReply));
    }

    void FailAll()
    {
        std::unique_lock lock(mMutex);
        mClosed = true;
        const auto callbacks = std::exchange(mCallbacks, {});
        lock.unlock();
        for (const auto& [id, callback] : callbacks)
            FailAsDisconnected(callback);
    }

private:
    std::mutex mMutex;
    bool mClosed = false;
    uint64_t mLastID = 0;
    std::map<uint64_t, ReplyCallback> mCallbacks;
};

RPCClient::RPCClient(const std::string& inAddress) : RPCClient(toviktransport::ConnectTo(inAddress), {}, nullptr) {}

RPCClient::RPCClient(tovikcore::FileDescriptor inSocket, std::weak_ptr<const MessageRegistrar> inRegistrar,
                     std::function<void()> inOnClosed)
    : mTransport(toviktransport::SocketTransport::Create(1)), mSession(mTransport->Adopt(std::move(inSocket))),
      mRequests(std::make_shared<OpenRequests>())
{
    // Started last, because the handlers copy mRequests and mSession. They capture no pointer to
    // the client, which may be gone while they run.
    mSession->Start(
        [requests = mRequests, session = mSession, inRegistrar](toviktransport::Message inMessage) {
            Envelope envelope = ReadEnvelope(inMessage.bytes);
            // When the registrar is absent or its owner has gone, an empty one takes the call. It
            // finds no handler, so a request still gets an error back.
            if (!envelope.call)
                requests->Answer(*envelope.id, {std::move(envelope.error), std::move(envelope.result),
                                                std::move(inMessage.descriptor)});
            else if (const auto registrar = inRegistrar.lock())
                registrar->Dispatch(envelope, session);
            else
                MessageRegistrar().Dispatch(envelope, session);
        },
        [requests = mRequests, onClosed = std::move(inOnClosed)] {
            requests->FailAll();
            if (onClosed)
                onClosed();
        });
}

RPCClient::~RPCClient()
{
    Close();
}

void RPCClient::SendRequest(Call inCall, ReplyCallback inOnReply)
{
    // The callback may destroy this client as soon as it is entered in the table.
    const auto session = mSession;
    const auto requests = mRequests;
    // Add moves the callback only if it accepts the request, so on refusal it is still here to be
    // posted.
    if (const auto id = requests->Add(inOnReply))
        session->Send({WriteEnvelope({.id = id, .call = std::move(inCall)}), {}});
    else
        mTransport->Post(std::bind_front(FailAsDisconnected, std::move(inOnReply)));
}

std::future<Reply> RPCClient::SendRequest(Call inCall)
{
    // Shared because std::function needs a copyable target and a promise is not one. A failure
    // arrives as a Reply with its error set, not as an exception from the future.
    const auto promise = std::make_shared<std::promise<Reply>>();
    auto future = promise->get_future();
    SendRequest(std::move(inCall), [promise](Reply inReply) { promise->set_value(std::move(inReply)); });
    return future;
}

void RPCClient::SendNotification(Call inCall)
{
    mSession->Send({WriteEnvelope({.call = std::move(inCall)}), {}});
}

void RPCClient::Close()
{
    mSession->Close();
}

} // namespace tovikmarshal
