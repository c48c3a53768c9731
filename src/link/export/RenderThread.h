#pragma once

#include "engine/NuvexaIF.h"

namespace NuvexaIF {

// False, and the task is dropped, when there is no engine.
inline bool PostToRenderThread(tovikcore::Task inTask)
{
    const auto executor = NuvexaIF::GetRenderExecutor();
    return executor && executor->Post(std::move(inTask));
}

} // namespace NuvexaIF
