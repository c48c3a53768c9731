/*
 * Creates the OpenGL-backed resources, views, shaders and states, and reports the adapter and the
 * format support. Most of the work is left to the class of the new object, while this code adds
 * what depends on the feature level or on a view's format. Views are reached in steps: the
 * resource is narrowed to a texture made for that use, its format is compared where the caller
 * names one, and the view is then built. A null from one step passes through the rest.
 */
#include "platform/d3d11/gl/Device.h"

#include "libs/core/Text.h"
#include "platform/d3d11/gl/Buffer.h"
#include "platform/d3d11/gl/InputLayout.h"
#include "platform/d3d11/gl/Query.h"
#include "platform/d3d11/gl/Shader.h"
#include "platform/d3d11/gl/States.h"
#include "platform/d3d11/gl/Views.h"
#include "platform/glcontext/GraphicsAdapter.h"

namespace d3d11 {
namespace {

// The longest side of a texture, by FeatureLevel and then by TextureDimension.
constexpr uint32_t kMaxSides[][3] = {
    {2048, 256, 512}, {2048, 256, 512}, {4096, 256, 4096}, {8192, 2048, 8192}, {8192, 2048, 8192}, {16384, 2048, 16384},
};

template <typename View>
ComPtr<View> CreateTargetView(const SharedContext& inContext, const ComPtr<Texture>& inTexture)
{
    // Null is accepted here so that callers can chain the lookups without checks of their own.
    if (!inTexture || inTexture->GetDesc().dimension != TextureDimension::k2D)
        return nullptr;
    // The view must exist before the test, because the test runs on its framebuffer. If the driver
    // finds that incomplete, the view is released and the caller gets null.
    const auto view = std::make_shared<View>(inContext, inTexture);
    return glCheckNamedFramebufferStatus(view->framebuffer, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? view
                                                                                                            : nullptr;
}

// A view must name the format that it reads its texture in.
ComPtr<Texture> WithFormat(const ComPtr<Texture>& inTexture, DXGI_FORMAT inFormat,
                           DXGI_FORMAT (FormatInfo::*inViewFormat)() const)
{
    // Unknown is refused even when the lookup returns the same value, as it does for a D16_UNORM
    // texture, which has no shader view.
    return inTexture && inFormat != DXGI_FORMAT_UNKNOWN && (inTexture->GetFormat().*inViewFormat)() == inFormat
               ? inTexture
               : nullptr;
}

} // namespace

DXGI_ADAPTER_DESC Device::GetAdapterDesc()
{
    // The adapter is described from whichever context is current, so this one has to be made
    // current first.
    mContext->MakeCurrent();
    const platform::GraphicsAdapter adapter = platform::DescribeCurrentAdapter();
    return {.description = tovikcore::UTF8to16(adapter.name),
            .vendorId = adapter.vendorId,
            .deviceId = adapter.deviceId,
            .subSysId = adapter.subsystemId,
            .revision = adapter.revision,
            .dedicatedVideoMemory = adapter.videoMemory};
}

uint32_t Device::CheckFormatSupport(DXGI_FORMAT inFormat)
{
    const FormatInfo* const format = FindFormat(inFormat);
    return format ? format->support : 0;
}

ComPtr<ID3D11Resource> Device::CreateBuffer(const BufferDesc& inDesc)
{
    return Buffer::Create(mContext, inDesc);
}

ComPtr<ID3D11Resource> Device::CreateTexture(const TextureDesc& inDesc)
{
    // The feature level picks the row and the dimension picks the column: the fourth level with
    // the second dimension gives 2048.
    return Texture::Create(mContext, inDesc, At(At(kMaxSides, mLevel), inDesc.dimension));
}

ComPtr<ID3D11ShaderResourceView> Device::CreateShaderResourceView(const ComPtr<ID3D11Resource>& inTexture,
                                                                  DXGI_FORMAT inFormat)
{
    const auto texture =
        WithFormat(Texture::From(inTexture, kBindShaderResource), inFormat, &FormatInfo::GetShaderViewFormat);
    return texture ? std::make_shared<ShaderResourceView>(texture) : nullptr;
}

ComPtr<ID3D11RenderTargetView> Device::CreateRenderTargetView(const ComPtr<ID3D11Resource>& inTexture)
{
    return CreateTargetView<RenderTargetView>(mContext, Texture::From(inTexture, kBindRenderTarget));
}

ComPtr<ID3D11DepthStencilView> Device::CreateDepthStencilView(const ComPtr<ID3D11Resource>& inTexture,
                                                              DXGI_FORMAT inFormat)
{
    // A R24G8_TYPELESS texture passes only when the caller names D24_UNORM_S8_UINT, its depth view
    // format.
    return CreateTargetView<DepthStencilView>(
        mContext, WithFormat(Texture::From(inTexture, kBindDepthStencil), inFormat, &FormatInfo::GetDepthViewFormat));
}

ComPtr<ID3D11Shader> Device::CreateShader(ShaderStage inStage, std::span<const std::byte> inBytecode)
{
    return Shader::Create(mContext, inStage, inBytecode);
}

ComPtr<ID3D11InputLayout> Device::CreateInputLayout(std::span<const InputElementDesc> inElements,
                                                    std::span<const std::byte> inBytecode)
{
    return InputLayout::Create(mContext, inElements, inBytecode);
}

ComPtr<ID3D11BlendState> Device::CreateBlendState(const BlendDesc& inDesc)
{
    // Needs no context, as the state is built from the description alone.
    return std::make_shared<BlendState>(inDesc);
}

ComPtr<ID3D11DepthStencilState> Device::CreateDepthStencilState(const DepthStencilDesc& inDesc)
{
    return std::make_shared<DepthStencilState>(inDesc);
}

ComPtr<ID3D11RasterizerState> Device::CreateRasterizerState(const RasterizerDesc& inDesc)
{
    return std::make_shared<RasterizerState>(inDesc);
}

ComPtr<ID3D11SamplerState> Device::CreateSamplerState(const SamplerDesc& inDesc)
{
    return std::make_shared<SamplerState>(mContext, inDesc);
}

ComPtr<ID3D11Query> Device::CreateQuery(QueryType inType)
{
    return Query::Create(mContext, inType);
}

} // namespace d3d11
