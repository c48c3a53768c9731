/*
 * Describes how a pixel shader's output is combined with the render target, and ties that
 * description to a Direct3D blend state. The defaults turn blending off and write all four
 * channels.
 */
#pragma once

#include "GPUDevice/resources/gpu_state.h"

namespace NuvexaIF {

enum class gpu_blend_op : uint32_t { Add, Sub, RevSub, Min, Max };
enum class gpu_blend_factor : uint32_t {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DstAlpha,
    InvDstAlpha,
    DstColor,
    InvDstColor
};

struct gpu_blend_equation {
    // The defaults replace the target: 1 x source + 0 x target.
    gpu_blend_op fOp = gpu_blend_op::Add;
    gpu_blend_factor fSrc = gpu_blend_factor::One;
    gpu_blend_factor fDst = gpu_blend_factor::Zero;

    friend bool operator==(const gpu_blend_equation&, const gpu_blend_equation&) = default;
};

// One bit to a channel; 0x7 would write the colour and leave alpha as it is.
inline constexpr uint32_t kColorWriteAll = 0xF;

struct gpu_blend_desc {
    uint32_t fEnable = false;
    gpu_blend_equation fColor = {};
    gpu_blend_equation fAlpha = {};
    uint32_t fColorWriteMask = kColorWriteAll; // red in the lowest bit

    // Without separate alpha blending, alpha follows the colour equation.
    d3d11::BlendDesc ToDX(bool noSeparateAlpha) const;
    void Print() const;
};
// One flag, two equations of three fields and the mask make 8 fields of 4 bytes, with no padding.
static_assert(sizeof(gpu_blend_desc) == 32);

class gpu_blend_state : public gpu_state_of<gpu_resource_type::BlendState, gpu_blend_desc, d3d11::ID3D11BlendState> {};

} // namespace NuvexaIF
