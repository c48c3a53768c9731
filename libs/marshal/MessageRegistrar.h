#pragma once

#include "libs/marshal/MessageHandler.h"

#include <map>

namespace tovikmarshal {

// The messages that one server answers. Each server has a registrar of its own, so servers in one process cannot take
// each other's messages. It is filled before serving starts and only read afterwards.
class MessageRegistrar {
public:
    void Register(std::string inName, std::unique_ptr<MessageHandlerBase> inHandler);

    template <typename... Arguments, typename Function>
    void RegisterRequestHandler(std::string inName, Function inFunction)
    {
        Register(std::move(inName), std::make_unique<FunctionRequestHandler<Arguments...>>(std::move(inFunction)));
    }

    template <typename... Arguments, typename Function>
    void RegisterNotificationHandler(std::string inName, Function inFunction)
    {
        Register(std::move(inName), std::make_unique<FunctionNotificationHandler<Arguments...>>(std::move(inFunction)));
    }

    // A member function that takes a Responder first serves a request, any other a notification.
    template <typename Part, typename... Arguments>
    void Register(std::string inName, Part* inPart, void (Part::*inOperation)(const Responder&, Arguments...))
    {
        RegisterRequestHandler<std::decay_t<Arguments>...>(std::move(inName), std::bind_front(inOperation, inPart));
    }

    template <typename Part, typename... Arguments>
    void Register(std::string inName, Part* inPart, void (Part::*inOperation)(Arguments...))
    {
        RegisterNotificationHandler<std::decay_t<Arguments>...>(std::move(inName),
                                                                std::bind_front(inOperation, inPart));
    }

    // Null for a name that is not registered.
    const MessageHandlerBase* Find(const std::string& inName) const;

    // Runs the handler of an incoming request or notification. A request is answered whatever goes wrong.
    void Dispatch(const Envelope& inMessage, const std::shared_ptr<toviktransport::Session>& inSession) const;

private:
    std::map<std::string, std::unique_ptr<MessageHandlerBase>> mHandlers;
};

// A reference to a registrar that is a member of inOwner. Whoever dispatches locks it, so the owner outlives each
// handler and its destructor never has to wait for one.
template <typename Owner>
std::weak_ptr<const MessageRegistrar> ShareRegistrar(const std::shared_ptr<Owner>& inOwner,
                                                     const MessageRegistrar& inRegistrar)
{
    return std::shared_ptr<const MessageRegistrar>(inOwner, &inRegistrar);
}

} // namespace tovikmarshal
