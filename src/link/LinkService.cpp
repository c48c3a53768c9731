#include "link/LinkService.h"

#include "engine/NuvexaIF.h"
#include "libs/core/Immortal.h"
#include "link/ServerImpl.h"
#include "link/export/OffscreenSequenceRenderer.h"
#include "link/export/RenderSessionRegistry.h"

#include <span>

namespace NuvexaIF {
namespace {

tovikcore::Immortal<tovikcore::SharedSlot<ServerImpl>> gCurrentServer;

// Touched only by initialisation and shutdown, which a host never runs at the same time.
tovikcore::Immortal<std::vector<std::weak_ptr<ServerImpl>>> gStartedServers;

std::u16string Widen(const char* inText)
{
    return tovikcore::AsciiToUTF16(inText ? inText : "");
}

void DrainRenderThread()
{
    if (const auto renderThread = NuvexaIF::GetRenderExecutor())
        renderThread->Drain();
}

} // namespace

void StartLinkServer(const char* inServerName, const NXServerParams* inParams)
{
    if (!inServerName || !inParams || inParams->count == 0)
        return;
    ServerImpl::Parameters parameters;
    for (const auto& [key, value] : std::span(&inParams->pairs[0], inParams->count))
        parameters.insert_or_assign(Widen(key), Widen(value));

    const auto server = std::make_shared<ServerImpl>(Widen(inServerName), std::move(parameters));
    server->StartServing();
    std::erase_if(*gStartedServers, [](const auto& inServer) { return inServer.expired(); });
    gStartedServers->push_back(server);
    gCurrentServer->Exchange(server);
}

std::shared_ptr<ServerImpl> GetServerImpl()
{
    return gCurrentServer->Get();
}

void StopLinkService()
{
    // Sessions that have been asked for must exist before they can be forgotten.
    DrainRenderThread();
    ClearRenderSessions();

    for (const auto& entry : std::exchange(*gStartedServers, {})) {
        if (const auto server = entry.lock())
            server->StopServing();
    }
    gCurrentServer->Exchange(nullptr);

    // A host may exit straight after this, which a graphics driver at work does not survive.
    OffscreenSequenceRenderer::WaitForDraws();
    DrainRenderThread();
}

} // namespace NuvexaIF
