#pragma once

#include "GPUDevice/resources/gpu_state.h"

namespace NuvexaIF {

enum class gpu_cull_mode : uint32_t { None, Back, Front };
enum class gpu_fill_mode : uint32_t { Solid, Line };

// Front faces are clockwise, and the scissor test is always on.
struct gpu_polygon_desc {
    gpu_cull_mode fCull = gpu_cull_mode::None;
    gpu_fill_mode fFill = gpu_fill_mode::Solid;

    d3d11::RasterizerDesc ToDX() const;
    void Print() const;
};
static_assert(sizeof(gpu_polygon_desc) == 8);

class gpu_polygon_state
    : public gpu_state_of<gpu_resource_type::PolygonState, gpu_polygon_desc, d3d11::ID3D11RasterizerState> {};

} // namespace NuvexaIF
