/*
 * Keeps the swap chain's buffer and its render target view together with the size, format and
 * clear colour.
 */
#pragma once

#include "GPUDevice/math/gpu_vec.h"
#include "GPUDevice/resources/gpu_texture_format.h"

namespace NuvexaIF {

// The swap chain's buffer as a target.
class gpu_backbuffer : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::Backbuffer;

    d3d11::ID3D11DeviceChild* GetDeviceChildDX() const override { return fBufferDX.get(); }

    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
    gpu_vec4 fClearColor;
    gpu_ptr<gpu_texture_format> fFormat;
    d3d11::ComPtr<d3d11::ID3D11Resource> fBufferDX;
    // Like fBufferDX, this holds a reference that must be released before the swap chain can
    // resize its buffers.
    d3d11::ComPtr<d3d11::ID3D11RenderTargetView> fTargetViewDX;
};

} // namespace NuvexaIF
