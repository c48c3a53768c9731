/*
 * Converts a depth and stencil description to its Direct3D 11 form and prints the parts that are
 * switched on. Both paths take their values from the same two tables, one for comparisons and one
 * for stencil operations, so a name in the output matches what Direct3D is given.
 */
#include "GPUDevice/resources/gpu_depth_state.h"

namespace NuvexaIF {
namespace {

using d3d11::Comparison;
using d3d11::StencilOp;

// The rows keep the order of gpu_compare_func. For depth, the new value stands on the left: "<"
// passes a pixel nearer than the stored one when depth grows with distance.
constexpr gpu_enum_row<Comparison> kCompares[] = {
    {"Never", Comparison::kNever},     {"<", Comparison::kLess},        {"=", Comparison::kEqual},
    {"<=", Comparison::kLessEqual},    {">", Comparison::kGreater},     {"!=", Comparison::kNotEqual},
    {">=", Comparison::kGreaterEqual}, {"Always", Comparison::kAlways},
};

// The Sat operations stop at the ends of the range, while the Wrap ones go round: from 255, IncSat
// stays at 255 and IncWrap goes to 0.
constexpr gpu_enum_row<StencilOp> kStencilOps[] = {
    {"Keep", StencilOp::kKeep},      {"Zero", StencilOp::kZero},      {"Replace", StencilOp::kReplace},
    {"IncSat", StencilOp::kIncrSat}, {"DecSat", StencilOp::kDecrSat}, {"Inv", StencilOp::kInvert},
    {"IncWrap", StencilOp::kIncr},   {"DecWrap", StencilOp::kDecr},
};

} // namespace

d3d11::DepthStencilDesc gpu_depth_desc::ToDX() const
{
    // fStencilRef is left out because Direct3D takes it as an argument when the state is bound.
    // Descriptions that differ only in it therefore convert to the same result. The masks keep
    // their low 8 bits, the width of a stencil value.
    return {
        .depthEnable = fDepthEnable != 0,
        .depthWrite = fDepthWrite != 0,
        .depthFunc = RowOf(kCompares, fDepthCompare).fValueDX,
        .stencilEnable = fStencilEnable != 0,
        .stencilReadMask = static_cast<uint8_t>(fStencilReadMask),
        .stencilWriteMask = static_cast<uint8_t>(fStencilWriteMask),
        .stencilFunc = RowOf(kCompares, fStencilCompare).fValueDX,
        .stencilFailOp = RowOf(kStencilOps, fStencilFail).fValueDX,
        .stencilDepthFailOp = RowOf(kStencilOps, fStencilDepthFail).fValueDX,
        .stencilPassOp = RowOf(kStencilOps, fStencilPass).fValueDX,
    };
}

void gpu_depth_desc::Print() const
{
    // The write flag is shown only with the test on, since Direct3D writes no depth while the
    // depth test is disabled.
    if (fDepthEnable)
        GPU_PRINT(" cmp:%s wm:%s\n", RowOf(kCompares, fDepthCompare).fName, fDepthWrite ? "on" : "off");
    if (fStencilEnable) {
        GPU_PRINT(" cmp:%s ref:0x%02x rm:0x%02x wm:0x%02x  op:%s %s %s\n", RowOf(kCompares, fStencilCompare).fName,
                  fStencilRef, fStencilReadMask, fStencilWriteMask, RowOf(kStencilOps, fStencilFail).fName,
                  RowOf(kStencilOps, fStencilDepthFail).fName, RowOf(kStencilOps, fStencilPass).fName);
    }
}

} // namespace NuvexaIF
