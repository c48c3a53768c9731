#pragma once

#include "GPUDevice/resources/gpu_param_block.h"
#include "GPUDevice/resources/gpu_shader_kind.h"

namespace NuvexaIF {

// Nothing for the kinds that a device does not make.
constexpr std::optional<d3d11::ShaderStage> GetStageDX(gpu_shader_kind kind)
{
    switch (kind) {
    case gpu_shader_kind::Pixel:
        return d3d11::ShaderStage::kPixel;
    case gpu_shader_kind::Vertex:
        return d3d11::ShaderStage::kVertex;
    case gpu_shader_kind::Compute:
        return d3d11::ShaderStage::kCompute;
    default:
        return std::nullopt;
    }
}

class gpu_shader : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::Shader;
    static constexpr uint32_t kCharge = 4096;

    d3d11::ID3D11DeviceChild* GetDeviceChildDX() const override { return fShaderDX.get(); }

    std::array<uint32_t, 2> fLibraryWords = {}; // kept for the shader library; the device does not read them
    gpu_shader_kind fKind = gpu_shader_kind::Pixel;
    gpu_param_block fParams;
    std::vector<std::byte> fBytecode;
    d3d11::ComPtr<d3d11::ID3D11Shader> fShaderDX;
};

} // namespace NuvexaIF
