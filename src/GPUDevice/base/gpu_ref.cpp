/*
 * Counts references atomically from zero, so the first owner has to call AddRef.
 */
#include "GPUDevice/base/gpu_ref.h"

#include "GPUDevice/base/gpu_log.h"

namespace NuvexaIF {

gpu_ref::~gpu_ref()
{
    gpu_assert(fRefs == 0, "invalid ref count at destruct\n");
}

int32_t gpu_ref::AddRef()
{
    return ++fRefs;
}

int32_t gpu_ref::Release()
{
    // The local keeps the answer, since the member is gone after the delete.
    const int32_t remaining = --fRefs;
    if (remaining == 0)
        delete this;
    return remaining;
}

} // namespace NuvexaIF
