#pragma once

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/gl/GLName.h"

namespace d3d11 {

// OpenGL has no objects for fixed-function state, so these only keep their descriptions.
template <typename Interface, typename Desc>
struct FixedState final : Interface {
    explicit FixedState(const Desc& inDesc) : desc(inDesc) {}

    // The default description for null.
    static Desc DescOf(const ComPtr<Interface>& inState)
    {
        return inState ? static_cast<const FixedState&>(*inState).desc : Desc();
    }

    const Desc desc;
};

using BlendState = FixedState<ID3D11BlendState, BlendDesc>;
using DepthStencilState = FixedState<ID3D11DepthStencilState, DepthStencilDesc>;
using RasterizerState = FixedState<ID3D11RasterizerState, RasterizerDesc>;

// These set the state of the current context.
void Apply(const BlendDesc& inDesc);
void Apply(const DepthStencilDesc& inDesc, uint8_t inStencilRef);
void Apply(const RasterizerDesc& inDesc);

struct SamplerState final : ID3D11SamplerState {
    SamplerState(const SharedContext& inContext, const SamplerDesc& inDesc);

    const GLName name;
};

} // namespace d3d11
