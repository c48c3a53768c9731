/*
 * Manages the pending state of a drawing context, its frames and its statistics. Setters change
 * just the top level of a stack, and Commit brings fApplied and Direct3D in line with it.
 * SetContextDX has to come before BeginFrame and the setters by name, which use the device
 * unchecked.
 */
#include "GPUDevice/context/gpu_context.h"

#include "GPUDevice/device/gpu_device.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

template <typename T>
void SetIfFound(gpu_slot<T>& slot, T* found, const gpu_tag& name)
{
    if (found)
        slot = found;
    else
        GPU_INFO("rsrc not found %s\n", name.Text());
}

} // namespace

void gpu_context::SetContextDX(gpu_device* device)
{
    fDevice = device;
    fContextDX = device->GetContextDX();
}

bool gpu_context::Init()
{
    fStats.Reset();
    fFrameCounter = 0;
    return true;
}

void gpu_context::Teardown()
{
    // The emptied state is committed while the device is still known, because the commit is what
    // unbinds.
    Top() = {};
    if (fContextDX)
        Commit();
    fDevice = nullptr;
    fContextDX = nullptr;
}

void gpu_context::BeginFrame()
{
    // Resets the other statistics to their defaults; the first frame after Init is number 1.
    fStats = {.fFrame = ++fFrameCounter};
    fDevice->BeginFrame();
    SetDefaultState();
}

// The three named states must be registered for the defaults to take hold. A null material selects
// the pointer overload, which clears the slot, and the null target drops a backbuffer too.
void gpu_context::SetDefaultState()
{
    SetDepthState("DepthNone");
    SetBlendState("BlendNone");
    SetPolygonState("RasterSolidNone");
    SetMaterial(nullptr);
    SetVertexArray(nullptr);
    SetTarget(nullptr);
    SetCamera(nullptr);
    Commit();
}

void gpu_context::Finish()
{
    if (!fContextDX)
        return;
    ++fStats.fFinishes;
    // Without a sync query the call is counted but does not wait.
    if (gpu_query* const sync = fDevice->GetSyncQuery()) {
        uint32_t finished = 0;
        sync->Bind(false);
        fDevice->GetQueryData(sync, &finished);
    }
}

// Only the gpu_resource part of the object is left by now.
void gpu_context::OnResourceDeleted(gpu_resource* resource)
{
    ++fStats.fDeleted;
    const auto forget = [resource](gpu_context_state& state) {
        gpu_resource** const slot = state.GetResourceAddrByType(resource->Type());
        if (!slot || *slot != resource)
            return false;
        *slot = nullptr;
        return true;
    };
    // Every level is searched, not just the top, as a later pop would otherwise bring back a
    // dangling pointer.
    std::ranges::for_each(fStack, forget);
    // Just the applied state mirrors what Direct3D has bound, so a hit in the stack alone needs no
    // unbinding.
    if (forget(fApplied))
        UnbindDX(resource->Type());
}

void gpu_context::Print() const
{
    PrintMember("fDeviceState", &fApplied);
    PrintMember("Stats", &fStats);
    GPU_PRINT("Context\n");
}

void gpu_context::SetBackbuffer(gpu_backbuffer* backbuffer)
{
    Top().fBackbuffer = backbuffer;
    Top().fTarget = nullptr;
}

// Even a null target clears the backbuffer, so the last of the two setters called decides.
void gpu_context::SetTarget(gpu_target_array* target)
{
    Top().fTarget = target;
    Top().fBackbuffer = nullptr;
}

void gpu_context::SetMaterial(const gpu_tag& name)
{
    SetIfFound(Top().fMaterial, fDevice->GetMaterial(name), name);
}

void gpu_context::SetDepthState(const gpu_tag& name)
{
    SetIfFound(Top().fDepthState, fDevice->GetDepthState(name), name);
}

void gpu_context::SetBlendState(const gpu_tag& name)
{
    SetIfFound(Top().fBlendState, fDevice->GetBlendState(name), name);
}

void gpu_context::SetPolygonState(const gpu_tag& name)
{
    SetIfFound(Top().fPolygonState, fDevice->GetPolygonState(name), name);
}

size_t gpu_context::TopIndex() const
{
    // Depth -2 gives level 0 and depth 9 gives level 6, which keeps unbalanced calls inside the
    // array.
    return static_cast<size_t>(std::clamp(fStackDepth, 0, kStackLevels - 1));
}

void gpu_context::PushState()
{
    gpu_assert(fStackDepth < kStackLevels - 1, "too many pushes\n");
    // Copied before the depth changes, because Top() then names another level. At depth 6 the push
    // counts to 7 but stays on level 6, so changes made there survive the matching pop.
    const gpu_context_state current = Top();
    ++fStackDepth;
    Top() = current;
}

void gpu_context::PopState()
{
    gpu_assert(fStackDepth > 0, "too many pops\n");
    // The level below becomes pending again as it was at the push; Direct3D learns of it at the
    // next commit.
    --fStackDepth;
}

} // namespace NuvexaIF
