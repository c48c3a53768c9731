#pragma once

#include "libs/core/Guid.h"

#include <nuvexaif/Status.h>

#include <cstddef>

namespace NuvexaIF {

class NXBaseSequence;

// What an operation hands to the host. It need only stay valid until the callback returns.
struct OperationPayload {
    const void* data = nullptr;
    std::size_t size = 0;
    Time64 time{0, 1};
};

// Registers a request of the host under a new identifier, which also goes to outId unless that is null.
tovikcore::Guid BeginOperation(NXResultCallback inCallback, void* inRefcon, _NXGUID* outId);

// Ends the operation, if it is still pending, by calling the host on this thread. inObject is null
// when the clip was closed before the answer came.
void CompleteOperation(const NXBaseSequence* inObject, const tovikcore::Guid& inOperationId, NXStatusEnum inStatus,
                       const OperationPayload& inPayload = {});

} // namespace NuvexaIF
