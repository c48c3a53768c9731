#include "libs/marshal/RPCServer.h"

namespace tovikmarshal {

RPCServer::RPCServer(std::shared_ptr<toviktransport::Server> inServer,
                     std::weak_ptr<const MessageRegistrar> inRegistrar)
    : mServer(std::move(inServer))
{
    mServer->Serve([inRegistrar](const auto& inSession, toviktransport::Message inMessage) {
        const Envelope envelope = ReadEnvelope(inMessage.bytes);
        const auto registrar = inRegistrar.lock();
        if (registrar && envelope.call)
            registrar->Dispatch(envelope, inSession);
        else
            inSession->Close();
    });
}

RPCServer::~RPCServer()
{
    mServer->Stop();
}

} // namespace tovikmarshal
