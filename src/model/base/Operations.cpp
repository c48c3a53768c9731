#include "model/base/Operations.h"

#include "engine/Conversions.h"
#include "model/base/NXBaseSequence.h"
#include "model/base/NXCallbackManager.h"

namespace NuvexaIF {

tovikcore::Guid BeginOperation(NXResultCallback inCallback, void* inRefcon, _NXGUID* outId)
{
    const tovikcore::Guid id = NXCallbackManager::Instance().RegisterPendingOperation(inCallback, inRefcon);
    if (outId) {
        *outId = ConvertToNXGUID(id);
    }
    return id;
}

void CompleteOperation(const NXBaseSequence* inObject, const tovikcore::Guid& inOperationId, NXStatusEnum inStatus,
                       const OperationPayload& inPayload)
{
    _NXResult result{};
    result.status = inStatus;
    result.objectKind = kNXObjectClip;
    result.object = inObject ? inObject->GetHandle() : nullptr;
    result.payload = inPayload.data;
    result.payloadSize = static_cast<std::int64_t>(inPayload.size);
    result.time = inPayload.time;
    result.identifier = ConvertToNXGUID(inOperationId);
    NXCallbackManager::Instance().FinishPendingOperation(inOperationId, result);
}

} // namespace NuvexaIF
