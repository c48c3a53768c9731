#pragma once

#include "libs/core/Executor.h"

namespace NuvexaIF {

// The one thread that drives every accelerated device. It starts on first use and lasts as long as the process. Its
// jobs never call the host and never wait for another engine thread, so anybody may wait for it.
tovikcore::Executor& GetSurfaceRenderExecutor();

} // namespace NuvexaIF
