#pragma once

#include "api/HandleRegistry.h"
#include "libs/core/Trace.h"
#include "model/base/NXBaseSequence.h"

#include <exception>

namespace NuvexaIF {

// The object is registered before it opens, as the host may use its handle in the open callback. From then on only the
// host can release it, so the handle is answered whatever the opening does.
template <typename Open>
const BindingHeader* RegisterAndOpen(const std::shared_ptr<NXBaseSequence>& inObject, Open inOpen)
{
    NXSequenceRegistry::Get().Register(inObject);
    try {
        inOpen();
    } catch (const std::exception& error) {
        TOVIK_TRACE("NuvexaIF", 5, "opening failed: ", error.what());
        inObject->PostCompleteOpen(kNXFailure);
    }
    return inObject->GetHandle();
}

} // namespace NuvexaIF
