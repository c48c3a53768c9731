/*
 * Passes the messages of a server's sessions to a registrar that it holds weakly, locking it for
 * the length of each dispatch. Once the registrar's owner is gone, the session is closed instead.
 * An unreadable envelope closes it too, whereas an exception from a handler is caught inside
 * Dispatch and leaves the connection open.
 */
#include "libs/marshal/RPCServer.h"

#include "libs/core/Trace.h"

#include <stdexcept>

namespace tovikmarshal {

RPCServer::RPCServer(std::shared_ptr<toviktransport::Server> inServer,
                     std::weak_ptr<const MessageRegistrar> inRegistrar, std::string inName)
    : mServer(std::move(inServer))
{
    mServer->Serve([inRegistrar, name = std::move(inName)](const auto& inSession, toviktransport::Message inMessage) {
        const auto registrar = inRegistrar.lock();
        if (!registrar)
            return inSession->Close();
        try {
            const Envelope envelope = ReadEnvelope(inMessage.bytes);
            // Dispatch needs a call to look up, so a reply is stopped here.
            if (!envelope.call)
                throw std::invalid_argument("a reply to nothing");
            registrar->Dispatch(envelope, inSession);
        } catch (const std::exception& error) {
            TOVIK_TRACE("Marshal", 1, name, " hangs up on a bad message: ", error.what());
            inSession->Close();
        }
    });
}

RPCServer::~RPCServer()
{
    mServer->Stop();
}

} // namespace tovikmarshal
