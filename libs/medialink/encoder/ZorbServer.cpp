/*
 * Creates encoder servers and remembers them weakly, so that one which the host lets go can end
 * early; those still alive at destruction are disconnected.
 */
#include "libs/medialink/encoder/ZorbServer.h"

namespace vantrel {

ZorbServer::~ZorbServer()
{
    for (const auto& entry : mServers) {
        if (const auto server = entry.lock())
            server->Disconnect();
    }
}

void ZorbServer::RequestEncoderServer(EncoderServer::Completion inCompletion, bool inHeadless,
                                      const std::u16string& inMediaAcceleratorPath)
{
    const auto server = std::make_shared<EncoderServer>(EncoderSettings{inHeadless, inMediaAcceleratorPath});
    {
        const std::lock_guard lock(mMutex);
        // The list grows only here, so this keeps past requests from piling up.
        std::erase_if(mServers, [](const auto& inEntry) { return inEntry.expired(); });
        mServers.push_back(server);
    }
    server->Connect(std::move(inCompletion));
}

} // namespace vantrel
