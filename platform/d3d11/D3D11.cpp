/*
 * Creates one OpenGL 4.5 core context and hands it to both a device and its immediate context,
 * which therefore share it. The swap chain variant builds on the plain one and adds a chain made
 * from the new device.
 */
#include "platform/d3d11/D3D11.h"

#include "platform/d3d11/gl/Device.h"
#include "platform/d3d11/gl/DeviceContext.h"
#include "platform/d3d11/gl/SwapChain.h"

namespace d3d11 {

std::optional<CreatedDevice> D3D11CreateDevice(DriverType, uint32_t inFlags, std::span<const FeatureLevel> inLevels)
{
    if (inLevels.empty())
        return std::nullopt;
    const SharedContext context = platform::GLContext::Create(platform::GLProfile::kCore45);
    // The order matters: the entry points are loaded with the new context current. A true result
    // from LoadEntryPoints counts as failure.
    if (!context || !context->MakeCurrent() || platform::GLContext::LoadEntryPoints())
        return std::nullopt;
    return CreatedDevice{.device = std::make_shared<Device>(context, inLevels.front(), inFlags),
                         .immediateContext = std::make_shared<DeviceContext>(context),
                         .featureLevel = inLevels.front()};
}

std::optional<CreatedDevice> D3D11CreateDeviceAndSwapChain(DriverType inDriver, uint32_t inFlags,
                                                           std::span<const FeatureLevel> inLevels,
                                                           const DXGI_SWAP_CHAIN_DESC& inSwapChain)
{
    auto created = D3D11CreateDevice(inDriver, inFlags, inLevels);
    if (!created)
        return std::nullopt;
    created->swapChain = SwapChain::Create(created->device, inSwapChain);
    // Without a swap chain the caller gets nothing, and the device and context just made are
    // released.
    return created->swapChain ? created : std::nullopt;
}

} // namespace d3d11
