#pragma once

#include <nuvexaif/Status.h>

#include <cstdint>
#include <functional>
#include <memory>

// The loads that the media caches have in flight. A clip's open callback carries only a number, which leads here to
// the load's completion, or to nothing once the load has been given up.
namespace NuvexaIF {

class NXClip;

using LoadId = std::int64_t;
using LoadCompletion = std::function<void(LoadId, NXStatusEnum)>;

struct NewLoad {
    LoadId id;
    // Still to be opened. The end of its open runs the completion, with no lock held.
    std::shared_ptr<NXClip> clip;
};

NewLoad BeginLoad(LoadCompletion inCompletion);

// The completion is not run, unless it has been set going already.
void ForgetLoad(LoadId inId);

// Forgets every load, at engine shutdown.
void ClearGlobalLoadStatusMap();

} // namespace NuvexaIF
