/*
 * Creates the shared executor as a local static, which C++ initialises once even when threads race
 * for it, and queues status texts for the main thread.
 */
#include "output/SurfaceRenderThread.h"

#include "engine/NuvexaIF.h"
#include "libs/core/Immortal.h"
#include "libs/core/MainThread.h"

namespace NuvexaIF {

tovikcore::Executor& GetSurfaceRenderExecutor()
{
    static tovikcore::Immortal<tovikcore::Executor> executor("NXSurfaceRenderThread");
    return *executor;
}

void PostStatusTextLater(std::string inText)
{
    tovikcore::AsyncCallFromMainThread([text = std::move(inText)] { NuvexaIF::PostStatusText(text); });
}

} // namespace NuvexaIF
