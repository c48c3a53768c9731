#pragma once

#include "libs/core/Executor.h"

namespace NuvexaIF {

// The one thread that drives every accelerated device. It starts on first use and lasts as long as the process. Its
// jobs never call the host and never wait for another engine thread, so anybody may wait for it.
tovikcore::Executor& GetSurfaceRenderExecutor();

// Sends the host a status text from the main thread. A host may answer it with any selector, and some of those wait
// for the render thread or release the very device that is speaking.
void PostStatusTextLater(std::string inText);

} // namespace NuvexaIF
