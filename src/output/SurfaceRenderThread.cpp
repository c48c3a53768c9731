#include "output/SurfaceRenderThread.h"

#include "libs/core/Immortal.h"

namespace NuvexaIF {

tovikcore::Executor& GetSurfaceRenderExecutor()
{
    static tovikcore::Immortal<tovikcore::Executor> executor("NXSurfaceRenderThread");
    return *executor;
}

} // namespace NuvexaIF
