/*
 * Keeps handlers by message name and runs the one that an incoming envelope calls for. Dispatch
 * looks the name up with Find, checks that the message's kind and argument count fit the handler,
 * and then runs it on the calling thread. A failure becomes an error reply when the message
 * carries an id; for a notification it is dropped, as there is nobody to tell.
 */
#include "libs/marshal/MessageRegistrar.h"

#include "libs/core/Text.h"
#include "libs/core/Trace.h"

namespace tovikmarshal {

using tovikcore::Concat;
using tovikcore::UTF8to16;

void MessageRegistrar::Register(std::string inName, std::unique_ptr<MessageHandlerBase> inHandler)
{
    // A second registration under the same name destroys the first handler, so a pointer that Find
    // gave out earlier would dangle.
    mHandlers.insert_or_assign(std::move(inName), std::move(inHandler));
}

const MessageHandlerBase* MessageRegistrar::Find(const std::string& inName) const
{
    const auto found = mHandlers.find(inName);
    return found == mHandlers.end() ? nullptr : found->second.get();
}

void MessageRegistrar::Dispatch(const Envelope& inMessage,
                                const std::shared_ptr<toviktransport::Session>& inSession) const
{
    std::optional<Responder> responder;
    if (inMessage.id)
        responder.emplace(inSession, *inMessage.id);
    const auto refuse = [&](ErrorCode inCode, const std::string& inText) {
        if (responder)
            responder->SendError(inCode, UTF8to16(inText));
    };

    const auto& [name, arguments] = inMessage.call.value();
    const MessageHandlerBase* handler = Find(name);
    // The kinds must match: a request that names a notification handler is refused as unknown,
    // since nothing there could answer it.
    if (!handler || handler->IsRequest() != responder.has_value())
        return refuse(kErrorGeneral, "Unknown request");
    if (arguments.size() != handler->GetArgumentCount())
        return refuse(kErrorInvalidArgument,
                      Concat("Expected ", handler->GetArgumentCount(), " arguments found ", arguments.size()));

    // Only the name: arguments may hold credentials.
    TOVIK_TRACE("Marshal", 7, "MessageRegistrar::Dispatch ", name);
    try {
        responder ? handler->HandleRequest(*responder, arguments) : handler->HandleNotification(arguments);
    } catch (const std::exception& error) {
        // If the handler had already answered before it threw, the responder ignores this second
        // answer.
        refuse(kErrorGeneral, error.what());
    }
}

} // namespace tovikmarshal
