#pragma once

#include "GPUDevice/resources/gpu_state.h"

namespace NuvexaIF {

// Mip is linear within and between mip levels.
enum class gpu_filter : uint32_t { Point, Linear, Mip };
enum class gpu_address_mode : uint32_t { Clamp, Wrap, Mirror, Border };

struct gpu_sampler_desc {
    gpu_filter fMinFilter = gpu_filter::Point;
    gpu_filter fMagFilter = gpu_filter::Point;
    std::array<gpu_address_mode, 3> fAddress = {}; // u, v, w
    uint32_t fMaxAnisotropy = 1;

    // Anisotropy needs mip filtering and is capped at the limit.
    d3d11::SamplerDesc ToDX(uint32_t anisotropyLimit) const;
    void Print() const;
};
static_assert(sizeof(gpu_sampler_desc) == 24);

class gpu_sampler_state
    : public gpu_state_of<gpu_resource_type::SamplerState, gpu_sampler_desc, d3d11::ID3D11SamplerState> {};

} // namespace NuvexaIF
