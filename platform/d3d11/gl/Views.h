#pragma once

#include "platform/d3d11/gl/Texture.h"

namespace d3d11 {

// A view reads its texture in the one format that the texture's storage allows, so it is no more than a reference to
// the texture.
struct ShaderResourceView final : ID3D11ShaderResourceView {
    explicit ShaderResourceView(ComPtr<Texture> inTexture) : texture(std::move(inTexture)) {}

    const ComPtr<Texture> texture;
};

template <typename Interface>
struct TargetView final : Interface {
    TargetView(const SharedContext& inContext, ComPtr<Texture> inTexture)
        : texture(std::move(inTexture)),
          framebuffer(GLName::Create<glCreateFramebuffers, glDeleteFramebuffers>(inContext))
    {
        glNamedFramebufferTexture(framebuffer, GetAttachment(), texture->GetName(), 0);
    }

    GLenum GetAttachment() const
    {
        if (!texture->GetFormat().IsDepth())
            return GL_COLOR_ATTACHMENT0;
        return texture->GetFormat().layout == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    }

    const ComPtr<Texture> texture;
    const GLName framebuffer; // holds this view alone, for clearing it whether it is bound or not
};

using RenderTargetView = TargetView<ID3D11RenderTargetView>;
using DepthStencilView = TargetView<ID3D11DepthStencilView>;

} // namespace d3d11
