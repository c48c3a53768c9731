/*
 * Starts the GPU system for a window or off screen and gives its device a font, preferring a file
 * found relative to the running executable over the bytes built into the program.
 */
#include "output/d3d11/GPUStartup.h"

#include "resources/DefaultFont.h"
#include "resources/VTIFShadersDX.h"

namespace NuvexaIF {
namespace {

std::string GetShaderFolder()
{
    std::error_code ignored;
    // A link that cannot be read yields an empty path instead of an exception, so the font lookup
    // carries on with a folder that starts at the root.
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().string() +
           "/../../../../GPUDevice/shaders/";
}

} // namespace

gpu_ptr<gpu_system> StartGPUSystem(platform::WindowId inWindow, platform::WindowSize inSize)
{
    const GenOptions shaders = {.fShaderGroup = "VTIF",
                                .fShaderBinaryData = resources::kVTIFShadersDX,
                                .fShaderBinaryDataSize = sizeof resources::kVTIFShadersDX};
    const gpu_device::Options options = {.fVsync = true, .fBackbufferBGRA = true, .fNoSwapChain = inWindow == 0};

    const auto system = gpu_new<gpu_system>();
    system->SetWindow("ImmContext", inWindow, static_cast<uint32_t>(inSize.width),
                      static_cast<uint32_t>(inSize.height));
    // After a failed Init the local pointer drops its reference on return.
    return system->Init(shaders, options) ? system : nullptr;
}

gpu_texture* LoadDefaultFont(gpu_device& ioDevice)
{
    const gpu_tag name = "DefaultFont";
    gpu_texture* font = ioDevice.CreateTextureFromDDS(name, (GetShaderFolder() + "DefaultFont3.dds").c_str());
    if (!font)
        font = ioDevice.CreateTextureFromDDS(name, std::as_bytes(std::span(resources::kDefaultFont)));
    ioDevice.AddDefaultResource(font);
    return font;
}

} // namespace NuvexaIF
