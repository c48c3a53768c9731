/*
 * Converts a blend description to its Direct3D 11 form and prints it in readable form. Two tables
 * pair the enumerators with a name and a Direct3D value, so both paths read the same rows. ToDX
 * sends the colour and alpha equations through EquationDX and sets up the first render target.
 */
#include "GPUDevice/resources/gpu_blend_state.h"

namespace NuvexaIF {
namespace {

using d3d11::Blend;
using d3d11::BlendOp;

// The rows stand in the order of gpu_blend_op, and those of kFactors in the order of
// gpu_blend_factor; a new enumerator needs a row at the matching place.
constexpr gpu_enum_row<BlendOp> kOps[] = {
    {"Add", BlendOp::kAdd}, {"Sub", BlendOp::kSubtract}, {"RevSub", BlendOp::kRevSubtract},
    {"Min", BlendOp::kMin}, {"Max", BlendOp::kMax},
};

constexpr gpu_enum_row<Blend> kFactors[] = {
    {"Zero", Blend::kZero},          {"One", Blend::kOne},
    {"SrcColor", Blend::kSrcColor},  {"InvSrcColor", Blend::kInvSrcColor},
    {"SrcAlpha", Blend::kSrcAlpha},  {"InvSrcAlpha", Blend::kInvSrcAlpha},
    {"DstAlpha", Blend::kDestAlpha}, {"InvDstAlpha", Blend::kInvDestAlpha},
    {"DstColor", Blend::kDestColor}, {"InvDstColor", Blend::kInvDestColor},
};

d3d11::BlendEquation EquationDX(const gpu_blend_equation& equation)
{
    return {RowOf(kOps, equation.fOp).fValueDX, RowOf(kFactors, equation.fSrc).fValueDX,
            RowOf(kFactors, equation.fDst).fValueDX};
}

} // namespace

d3d11::BlendDesc gpu_blend_desc::ToDX(bool noSeparateAlpha) const
{
    if (noSeparateAlpha && fColor != gpu_blend_equation())
        GPU_INFO("ignoring alpha blend state, no separate alpha blend\n");
    // Targets 1 to 7 keep the defaults, which Direct3D does not read while blending is not independent.
    d3d11::BlendDesc desc;
    desc.renderTarget[0] = {fEnable != 0, EquationDX(fColor), EquationDX(noSeparateAlpha ? fColor : fAlpha),
                            static_cast<uint8_t>(fColorWriteMask)};
    return desc;
}

void gpu_blend_desc::Print() const
{
    if (fEnable) {
        GPU_PRINT(" rgb:%s %s %s  a:%s %s %s\n", RowOf(kOps, fColor.fOp).fName, RowOf(kFactors, fColor.fSrc).fName,
                  RowOf(kFactors, fColor.fDst).fName, RowOf(kOps, fAlpha.fOp).fName, RowOf(kFactors, fAlpha.fSrc).fName,
                  RowOf(kFactors, fAlpha.fDst).fName);
    }
    // Printed even with blending off, because the write mask still decides which channels reach
    // the target.
    GPU_PRINT(" %s = 0x%08x\n", "fColorWriteMask", fColorWriteMask);
}

} // namespace NuvexaIF
