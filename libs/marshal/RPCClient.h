#pragma once

#include "libs/marshal/MessageRegistrar.h"

#include <future>

namespace toviktransport {
class SocketTransport;
}

namespace tovikmarshal {

template <typename... Arguments>
Call BuildCall(std::string inName, const Arguments&... inArguments)
{
    Call call{std::move(inName), {}};
    (call.arguments.push_back(tovikcore::serialization::ToJSON(inArguments)), ...);
    return call;
}

// The answer to a request.
struct Reply {
    std::optional<Error> error = {};
    JSONValue result = {};
    tovikcore::FileDescriptor descriptor = {};

    // The value of a reply made by SendValueReply. Throws std::bad_any_cast for any other reply.
    template <typename T>
    T GetValue() const
    {
        return tovikcore::serialization::GetValueInObject<T>(std::any_cast<const JSONObject&>(result), "value");
    }
};

// One connection to a peer, with a thread of its own on which every callback runs, in arrival order.
class RPCClient {
public:
    using ReplyCallback = std::function<void(Reply)>;

    // Throws std::system_error when nobody listens at inAddress, or another user does.
    explicit RPCClient(const std::string& inAddress);

    // On a connected socket, the peer may call too: its messages go to inRegistrar. inOnClosed runs once, after the
    // last reply callback.
    RPCClient(tovikcore::FileDescriptor inSocket, std::weak_ptr<const MessageRegistrar> inRegistrar,
              std::function<void()> inOnClosed);

    RPCClient(const RPCClient&) = delete;

    // Closes the connection and waits for the callbacks, unless it is called from one of them.
    ~RPCClient();

    // inOnReply runs exactly once and never inside this call; with kErrorGeneral when the connection ends first.
    void SendRequest(Call inCall, ReplyCallback inOnReply);

    // For a caller that waits, which the client's own thread must not do.
    std::future<Reply> SendRequest(Call inCall);

    void SendNotification(Call inCall);

    // Fails the open requests and every later one.
    void Close();

private:
    class OpenRequests;

    const std::shared_ptr<toviktransport::SocketTransport> mTransport;
    const std::shared_ptr<toviktransport::Session> mSession;
    const std::shared_ptr<OpenRequests> mRequests;
};

} // namespace tovikmarshal
