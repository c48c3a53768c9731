#pragma once

#include "libs/core/Guid.h"
#include "libs/medialink/VideoRenderOptions.h"
#include "link/export/FrameCompletion.h"

#include <memory>

namespace NuvexaIF {

class NXClip;

// Renders one frame of an exported clip, with the clip's look if it has one. inDone runs on the render thread.
void RenderClipFrame(const std::shared_ptr<NXClip>& inClip, const tovikcore::Guid& inRequest,
                     const tovikmediatypes::RatioTime& inTime, vantrel::VideoRenderOptions inOptions,
                     FrameCompletion inDone);

} // namespace NuvexaIF
