#pragma once

#include "libs/medialink/BinaryData.h"

namespace vantrel {

// Receives a render's identifier with its block and kResultSuccess, or with no block and kResultFailed,
// kResultDataMissing or kResultCancelled. It runs exactly once, later, on a thread of this library, after the result
// has been published under that identifier to a peer that expects it. A renderer's results come in the order of the
// requests.
using RenderCompletion = std::function<void(
    const tovikcore::Guid& inRender, std::shared_ptr<processcoordination::BinaryReference> inBlock, int inResult)>;

} // namespace vantrel
