/*
 * Creates render targets and the back buffer, resizes the back buffer and presents it. A target is
 * a pair of optional textures, color and depth, joined in a target array that checks both before
 * it is registered. The back buffer wraps the swap chain's own buffer, so its format must agree
 * with the one chosen when the device was created. Resizing has to let go of that wrapper first
 * and build a new one afterwards.
 */
#include "GPUDevice/context/gpu_context.h"
#include "GPUDevice/device/gpu_device.h"
#include "GPUDevice/gpu_system_interface.h"

namespace NuvexaIF {
namespace {

// Driver and compositor are assumed to keep two more copies of the picture.
constexpr uint32_t kBackbufferCopies = 3;

} // namespace

gpu_target_array* gpu_device::CreateTarget(const gpu_tag& name, uint32_t width, uint32_t height,
                                           gpu_texture_format* colorFormat, gpu_texture_format* depthFormat)
{
    // The suffix is added to the target's name, so a target named Scene gets SceneColor and
    // SceneDepth. A null format means that texture is not wanted.
    const auto create = [&](const char* suffix, gpu_texture_format* format, const char* sampler) {
        return format ? CreateTargetTexture(name + suffix, width, height, 0, format, GetSamplerState(sampler))
                      : nullptr;
    };
    gpu_texture* const color = create("Color", colorFormat, "SamplerLinearClamp");
    // Depth is sampled with a point filter, which AssertTextureLimits demands of formats that
    // cannot be filtered.
    gpu_texture* const depth = create("Depth", depthFormat, "SamplerPointClamp");
    return CreateTargetArray(name, color, depth);
}

// Either texture may be null, but not both. Textures made without kCreateTarget are refused.
gpu_target_array* gpu_device::CreateTargetArray(const gpu_tag& name, gpu_texture* color, gpu_texture* depth)
{
    if (auto* existing = FindExisting<gpu_target_array>(name))
        return existing;
    const uint32_t numColors = color ? 1 : 0;
    if (!color && !depth) {
        GPU_ERROR("must specify one valid tex\n");
        return nullptr;
    }
    if (color && !(color->fFlags & kCreateTarget)) {
        GPU_ERROR("invalid color target %s\n", color->Name().Text());
        return nullptr;
    }
    if (numColors > fCaps.fMaxColorTargets) {
        GPU_ERROR("too many color targets\n");
        return nullptr;
    }
    // Depth needs two things: the texture was created as a target, and its format is a depth
    // format.
    if (depth && !((depth->fFlags & kCreateTarget) && depth->fFormat->Has(kFormatDepth))) {
        GPU_ERROR("invalid depth target %s\n", depth->Name().Text());
        return nullptr;
    }

    const auto target = Make<gpu_target_array>(name, gpu_target_array::kCharge);
    target->fDepth = depth;
    target->fNumColors = numColors;
    target->SetColor(0, color);
    gpu_assert(std::max(target->fWidth, target->fHeight) <= fCaps.fMaxTexture2DSize, "target size too big\n");
    return Register(target);
}

gpu_backbuffer* gpu_device::CreateBackbuffer(const gpu_tag& name, uint32_t width, uint32_t height,
                                             gpu_texture_format* format)
{
    if (auto* existing = FindExisting<gpu_backbuffer>(name))
        return existing;
    // Only the format CreateDeviceDX used for the swap chain is accepted: BGRA when
    // fBackbufferBGRA is set, otherwise RGBA. A device created without a swap chain has no back
    // buffer.
    if (!fSwapChainDX || !format || format != GetTextureFormat(fOptions.fBackbufferBGRA ? gFmtBGRA8u : gFmtRGBA8u))
        return nullptr;

    // At 1920 by 1080 with 32 bits per pixel one copy takes 8,294,400 bytes, so 24,883,200 are
    // charged.
    const auto backbuffer = Make<gpu_backbuffer>(name, kBackbufferCopies * format->GetSize(width, height, false));
    backbuffer->fWidth = width;
    backbuffer->fHeight = height;
    backbuffer->fFormat = format;
    backbuffer->fBufferDX = fSwapChainDX->GetBuffer();
    backbuffer->fTargetViewDX = fDeviceDX->CreateRenderTargetView(backbuffer->fBufferDX);
    return backbuffer->fTargetViewDX ? Register(backbuffer) : nullptr;
}

// Returns true only if the back buffer now has the size reported by fSystem. If anything required
// is absent, it returns before changing any state.
bool gpu_device::ResizeBackbuffer()
{
    const registry& backbuffers = RegistryOf(gpu_resource_type::Backbuffer);
    if (!fSystem || !fContext || !fSwapChainDX || backbuffers.empty())
        return false;

    // The swap chain does not resize while a view of it is bound.
    fContext->SetBackbuffer(nullptr);
    fContext->Commit();

    const auto& old = static_cast<const gpu_backbuffer&>(*backbuffers.begin()->second);
    // The one reference allowed is the registry's. Another holder would keep the view alive, and
    // DXGI refuses to resize while references to its buffers remain.
    gpu_assert(old.RefCount() == 1, "Something is still holding a backbuffer ref.\n");
    // Everything needed to rebuild is copied out now, because old refers to an object that the
    // purge destroys. The format is held by a counted pointer so that it outlives the back buffer.
    const gpu_tag name = old.Name();
    const gpu_ptr<gpu_texture_format> format = old.fFormat;
    const uint32_t oldWidth = old.fWidth, oldHeight = old.fHeight;
    PurgeResources(gpu_resource_type::Backbuffer);

    uint32_t width = 0, height = 0;
    fSystem->GetSize(&width, &height);
    if (fSwapChainDX->ResizeBuffers(width, height))
        return CreateBackbuffer(name, width, height, format) != nullptr;

    // The swap chain has kept its buffer. Without a backbuffer around it there could be no second try.
    CreateBackbuffer(name, oldWidth, oldHeight, format);
    // False even though a back buffer exists again, since it still has the old size.
    return false;
}

void gpu_device::Present()
{
    // Without a swap chain this does nothing. An interval of 1 waits for the next vertical blank,
    // and 0 presents without waiting.
    if (fSwapChainDX)
        fSwapChainDX->Present(fOptions.fVsync ? 1 : 0);
}

} // namespace NuvexaIF
