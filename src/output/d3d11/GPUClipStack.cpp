/*
 * Turns nested clips into stencil bits, one for each level. Push erases the level's bit over the
 * whole viewport, sets it inside the layer's quad with colour writes off, and then selects a state
 * that tests the bits of all open levels. Pop only selects the outer level's test and leaves the
 * bits as they are.
 */
#include "output/d3d11/GPUClipStack.h"

#include "libs/core/Trace.h"
#include "output/d3d11/GPUQuads.h"

namespace NuvexaIF {
namespace {

// A write mask of 0 gives a state that only tests. Any other gives one that always passes the
// stencil test and replaces the masked bits with the reference.
gpu_depth_desc StencilDesc(uint32_t inReference, uint32_t inReadMask, uint32_t inWriteMask)
{
    const bool writes = inWriteMask != 0;
    const gpu_stencil_op operation = writes ? gpu_stencil_op::Replace : gpu_stencil_op::Keep;
    return {.fDepthWrite = false,
            .fStencilEnable = true,
            .fStencilRef = inReference,
            .fStencilReadMask = inReadMask,
            .fStencilWriteMask = inWriteMask,
            .fStencilCompare = writes ? gpu_compare_func::Always : gpu_compare_func::Equal,
            .fStencilFail = operation,
            .fStencilDepthFail = operation,
            .fStencilPass = operation};
}

} // namespace

GPUClipStack::GPUClipStack(gpu_device& ioDevice, gpu_context& ioContext) : mDevice(ioDevice), mContext(ioContext)
{
    for (size_t level = 0; level < mLevels.size(); ++level) {
        const auto create = [&](const char* inName, const gpu_depth_desc& inDesc) {
            gpu_depth_state* const state = mDevice.CreateDepthState(tovikcore::Concat(inName, level), inDesc);
            mDevice.AddDefaultResource(state);
            return state;
        };
        const uint32_t bit = 1u << level;
        // Level 2 has bit 4 and bitsSoFar 7, so its mask passes only where levels 0, 1 and 2 are
        // all set.
        const uint32_t bitsSoFar = 2 * bit - 1;
        mLevels[level] = {create("DSSet", StencilDesc(bit, bit, bit)),
                          create("DSMask", StencilDesc(bitsSoFar, bitsSoFar, 0)),
                          create("DSClear", StencilDesc(0, bit, bit))};
    }
}

void GPUClipStack::Push(const gpu_mat4& inMatrix, SizeF inSize)
{
    // A clip beyond the last level is counted, so that its Pop balances, but the deepest mask
    // stays in force.
    if (++mDepth > mLevels.size())
        return;
    TOVIK_TRACE("NXSurface", 6, "  SetClipping (l,t,r,b), (", -inSize.width / 2, ", ", -inSize.height / 2, ", ",
                inSize.width / 2, ", ", inSize.height / 2, ")");

    const Level& level = mLevels[mDepth - 1];
    gpu_material* const material = mDevice.GetMaterial("MyDrawQuad");
    mContext.PushState();
    mContext.SetBlendState("BlendNoneColorOff");
    // An earlier sibling may have left the bit set.
    mContext.SetDepthState(level.clear);
    DrawViewportQuad(mContext, material, nullptr);
    mContext.SetDepthState(level.set);
    // May spill over the outer clips, because the mask tests their bits as well.
    DrawLayerQuad(mContext, material, inMatrix, inSize, kOpaqueWhite);
    mContext.PopState();
    ApplyMask();
}

void GPUClipStack::Pop()
{
    --mDepth;
    ApplyMask();
}

void GPUClipStack::ApplyMask()
{
    if (mDepth == 0)
        mContext.SetDepthState("DepthNone");
    else
        mContext.SetDepthState(mLevels[std::min(mDepth, mLevels.size()) - 1].mask);
}

} // namespace NuvexaIF
