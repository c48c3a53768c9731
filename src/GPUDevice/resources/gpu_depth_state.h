/*
 * Describes the depth and stencil tests and ties the description to a Direct3D state object. By
 * default both tests are off.
 */
#pragma once

#include "GPUDevice/resources/gpu_state.h"

namespace NuvexaIF {

enum class gpu_compare_func : uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class gpu_stencil_op : uint32_t { Keep, Zero, Replace, IncSat, DecSat, Inv, IncWrap, DecWrap };

struct gpu_depth_desc {
    uint32_t fDepthEnable = false;
    // Letting equal depths pass means that a second pass over the same geometry is still drawn.
    gpu_compare_func fDepthCompare = gpu_compare_func::LessEqual;
    uint32_t fDepthWrite = true;
    uint32_t fStencilEnable = false;
    uint32_t fStencilRef = 0; // applied when the state is bound
    uint32_t fStencilReadMask = 0xFF;
    uint32_t fStencilWriteMask = 0xFF;
    // Together with the three Keep operations, this leaves the stencil buffer unchanged even when
    // the stencil test is enabled.
    gpu_compare_func fStencilCompare = gpu_compare_func::Always;
    gpu_stencil_op fStencilFail = gpu_stencil_op::Keep;
    gpu_stencil_op fStencilDepthFail = gpu_stencil_op::Keep;
    gpu_stencil_op fStencilPass = gpu_stencil_op::Keep;

    d3d11::DepthStencilDesc ToDX() const;
    void Print() const;
};
// Eleven fields of 4 bytes, with no padding between them.
static_assert(sizeof(gpu_depth_desc) == 44);

class gpu_depth_state
    : public gpu_state_of<gpu_resource_type::DepthState, gpu_depth_desc, d3d11::ID3D11DepthStencilState> {};

} // namespace NuvexaIF
