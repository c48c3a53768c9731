#pragma once

#include "GPUDevice/resources/gpu_sampler_state.h"
#include "GPUDevice/resources/gpu_texture_format.h"

namespace NuvexaIF {

enum class gpu_texture_type : uint32_t { Flat, Volume, Cube };

// One mip level in memory.
struct gpu_mip_data {
    const void* fData = nullptr;
    uint32_t fRowBytes = 0;
    uint32_t fSliceBytes = 0;
};

class gpu_texture : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::Texture;

    // Fills in the tight row and slice sizes of the first levels, without data.
    void GetMipData(gpu_mip_data* out, uint32_t count) const;
    // The depth, which is optional, is 1 unless the texture is a volume.
    void GetMipDims(uint32_t level, uint32_t* width, uint32_t* height, uint32_t* depth) const;

    // Makes the Direct3D texture and the views that the flags call for.
    bool CreateDX(d3d11::ID3D11Device& device, bool typelessDepth);
    const d3d11::ComPtr<d3d11::ID3D11Resource>& GetResourceDX() const { return fTextureDX; }

    void Print() const override;
    d3d11::ID3D11DeviceChild* GetDeviceChildDX() const override { return fTextureDX.get(); }

    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
    uint32_t fDepth = 1; // 6 for a cube
    uint32_t fMipCount = 1;
    gpu_texture_type fTextureType = gpu_texture_type::Flat;
    uint32_t fFlags = 0; // gpu_create_flags
    gpu_ptr<gpu_texture_format> fFormat;
    gpu_ptr<gpu_sampler_state> fSamplerState;

    d3d11::ComPtr<d3d11::ID3D11ShaderResourceView> fShaderViewDX;
    d3d11::ComPtr<d3d11::ID3D11RenderTargetView> fTargetViewDX;
    d3d11::ComPtr<d3d11::ID3D11DepthStencilView> fDepthViewDX;

private:
    uint32_t GetBindFlagsDX(bool typelessDepth) const;

    d3d11::ComPtr<d3d11::ID3D11Resource> fTextureDX;
};

} // namespace NuvexaIF
