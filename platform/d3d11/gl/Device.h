/*
 * Declares the factory through which an application makes its Direct3D objects on OpenGL. It holds
 * a shared context, a feature level and creation flags, none of which is replaced after
 * construction, so one creation call does not change the settings for the next. What it creates
 * comes back as a shared pointer to an abstract interface.
 */
#pragma once

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/gl/GLName.h"

namespace d3d11 {

class Device final : public ID3D11Device {
public:
    Device(SharedContext inContext, FeatureLevel inLevel, uint32_t inFlags)
        : mContext(std::move(inContext)), mLevel(inLevel), mFlags(inFlags)
    {}

    DXGI_ADAPTER_DESC GetAdapterDesc() override;
    uint32_t GetCreationFlags() override { return mFlags; }
    // Zero for a format that the format table does not hold.
    uint32_t CheckFormatSupport(DXGI_FORMAT inFormat) override;

    ComPtr<ID3D11Resource> CreateBuffer(const BufferDesc& inDesc) override;
    ComPtr<ID3D11Resource> CreateTexture(const TextureDesc& inDesc) override;
    // Null unless the texture was made for shader use and the format is the one that its shader
    // view has.
    ComPtr<ID3D11ShaderResourceView> CreateShaderResourceView(const ComPtr<ID3D11Resource>& inTexture,
                                                              DXGI_FORMAT inFormat) override;
    ComPtr<ID3D11RenderTargetView> CreateRenderTargetView(const ComPtr<ID3D11Resource>& inTexture) override;
    ComPtr<ID3D11DepthStencilView> CreateDepthStencilView(const ComPtr<ID3D11Resource>& inTexture,
                                                          DXGI_FORMAT inFormat) override;

    ComPtr<ID3D11Shader> CreateShader(ShaderStage inStage, std::span<const std::byte> inBytecode) override;
    ComPtr<ID3D11InputLayout> CreateInputLayout(std::span<const InputElementDesc> inElements,
                                                std::span<const std::byte> inBytecode) override;

    ComPtr<ID3D11BlendState> CreateBlendState(const BlendDesc& inDesc) override;
    ComPtr<ID3D11DepthStencilState> CreateDepthStencilState(const DepthStencilDesc& inDesc) override;
    ComPtr<ID3D11RasterizerState> CreateRasterizerState(const RasterizerDesc& inDesc) override;
    ComPtr<ID3D11SamplerState> CreateSamplerState(const SamplerDesc& inDesc) override;
    ComPtr<ID3D11Query> CreateQuery(QueryType inType) override;

private:
    const SharedContext mContext;
    // Selects the row of side limits for new textures.
    const FeatureLevel mLevel;
    // Kept just to be returned by GetCreationFlags.
    const uint32_t mFlags;
};

} // namespace d3d11
