#pragma once

// The Direct3D 11 calls that the engine makes, carried out by OpenGL 4.5.
//
// Objects are counted references. A creation that is refused answers null, and any other call with arguments that do
// not fit does nothing. The context holds whatever is bound to it, and an object may outlive its device.
//
// A device and its objects are used by one thread at a time. Several devices may share a thread: every call, a last
// release too, makes the device's own OpenGL context current.

#include "platform/d3d11/Descriptions.h"

#include <optional>
#include <span>

namespace d3d11 {

class ID3D11DeviceChild {
public:
    ID3D11DeviceChild() = default;
    ID3D11DeviceChild(const ID3D11DeviceChild&) = delete;
    ID3D11DeviceChild& operator=(const ID3D11DeviceChild&) = delete;
    virtual ~ID3D11DeviceChild() = default;
};

// A buffer or a texture. A texture's subresources are its mip levels, face after face.
class ID3D11Resource : public ID3D11DeviceChild {
public:
    // A hint that is only remembered: OpenGL drivers decide residency by themselves.
    void SetEvictionPriority(uint32_t inPriority) { mEvictionPriority = inPriority; }
    uint32_t GetEvictionPriority() const { return mEvictionPriority; }

private:
    uint32_t mEvictionPriority = 0;
};

class ID3D11ShaderResourceView : public ID3D11DeviceChild {};
class ID3D11RenderTargetView : public ID3D11DeviceChild {};
class ID3D11DepthStencilView : public ID3D11DeviceChild {};
class ID3D11InputLayout : public ID3D11DeviceChild {};
class ID3D11Shader : public ID3D11DeviceChild {};
class ID3D11BlendState : public ID3D11DeviceChild {};
class ID3D11DepthStencilState : public ID3D11DeviceChild {};
class ID3D11RasterizerState : public ID3D11DeviceChild {};
class ID3D11SamplerState : public ID3D11DeviceChild {};
class ID3D11Query : public ID3D11DeviceChild {};

template <typename T>
using ComPtr = std::shared_ptr<T>;

class ID3D11Device {
public:
    virtual ~ID3D11Device() = default;

    virtual DXGI_ADAPTER_DESC GetAdapterDesc() = 0;
    // The CreateDeviceFlag bits that the device was made with.
    virtual uint32_t GetCreationFlags() = 0;
    // FormatSupport bits; none for an unknown format.
    virtual uint32_t CheckFormatSupport(DXGI_FORMAT inFormat) = 0;

    virtual ComPtr<ID3D11Resource> CreateBuffer(const BufferDesc& inDesc) = 0;
    virtual ComPtr<ID3D11Resource> CreateTexture(const TextureDesc& inDesc) = 0;

    // A shader sees all levels of a texture; a target is level 0 of a 2D texture.
    virtual ComPtr<ID3D11ShaderResourceView> CreateShaderResourceView(const ComPtr<ID3D11Resource>& inTexture,
                                                                      DXGI_FORMAT inFormat) = 0;
    virtual ComPtr<ID3D11RenderTargetView> CreateRenderTargetView(const ComPtr<ID3D11Resource>& inTexture) = 0;
    virtual ComPtr<ID3D11DepthStencilView> CreateDepthStencilView(const ComPtr<ID3D11Resource>& inTexture,
                                                                  DXGI_FORMAT inFormat) = 0;

    // Bytecode is what EncodeShaderBytecode writes.
    virtual ComPtr<ID3D11Shader> CreateShader(ShaderStage inStage, std::span<const std::byte> inBytecode) = 0;
    // Refused unless the elements feed every input of the vertex shader.
    virtual ComPtr<ID3D11InputLayout> CreateInputLayout(std::span<const InputElementDesc> inElements,
                                                        std::span<const std::byte> inBytecode) = 0;

    virtual ComPtr<ID3D11BlendState> CreateBlendState(const BlendDesc& inDesc) = 0;
    virtual ComPtr<ID3D11DepthStencilState> CreateDepthStencilState(const DepthStencilDesc& inDesc) = 0;
    virtual ComPtr<ID3D11RasterizerState> CreateRasterizerState(const RasterizerDesc& inDesc) = 0;
    virtual ComPtr<ID3D11SamplerState> CreateSamplerState(const SamplerDesc& inDesc) = 0;
    virtual ComPtr<ID3D11Query> CreateQuery(QueryType inType) = 0;
};

// The immediate context. Lists of bindings start at slot 0, and null unbinds.
class ID3D11DeviceContext {
public:
    virtual ~ID3D11DeviceContext() = default;

    virtual void IASetInputLayout(const ComPtr<ID3D11InputLayout>& inLayout) = 0;
    virtual void IASetVertexBuffer(const ComPtr<ID3D11Resource>& inBuffer, uint32_t inStride) = 0;
    virtual void IASetIndexBuffer(const ComPtr<ID3D11Resource>& inBuffer, DXGI_FORMAT inFormat) = 0;
    virtual void IASetPrimitiveTopology(Topology inTopology) = 0;

    virtual void SetShader(ShaderStage inStage, const ComPtr<ID3D11Shader>& inShader) = 0;
    virtual void SetConstantBuffers(ShaderStage inStage, std::span<const ComPtr<ID3D11Resource>> inBuffers) = 0;
    virtual void SetSamplers(ShaderStage inStage, std::span<const ComPtr<ID3D11SamplerState>> inSamplers) = 0;
    // An empty slot samples as 0. A texture that is, or becomes, a target leaves its slot empty.
    virtual void SetShaderResources(ShaderStage inStage, std::span<const ComPtr<ID3D11ShaderResourceView>> inViews) = 0;

    virtual void RSSetState(const ComPtr<ID3D11RasterizerState>& inState) = 0;
    virtual void RSSetViewport(const Rect& inViewport) = 0;
    virtual void RSSetScissorRect(const Rect& inScissor) = 0;

    virtual void OMSetRenderTargets(std::span<const ComPtr<ID3D11RenderTargetView>> inColors,
                                    const ComPtr<ID3D11DepthStencilView>& inDepth) = 0;
    virtual void OMSetBlendState(const ComPtr<ID3D11BlendState>& inState) = 0;
    virtual void OMSetDepthStencilState(const ComPtr<ID3D11DepthStencilState>& inState, uint32_t inStencilRef) = 0;

    // Clears heed neither the scissor rectangle nor a write mask.
    virtual void ClearRenderTargetView(ID3D11RenderTargetView& inView, const std::array<float, 4>& inColor) = 0;
    virtual void ClearDepthStencilView(ID3D11DepthStencilView& inView, std::optional<float> inDepth,
                                       std::optional<uint8_t> inStencil) = 0;

    virtual void Draw(uint32_t inVertexCount, uint32_t inFirstVertex) = 0;
    virtual void DrawIndexed(uint32_t inIndexCount, uint32_t inFirstIndex) = 0;

    // A discarding map leaves earlier draws with the old contents.
    virtual std::optional<MappedSubresource> Map(ID3D11Resource& inResource, uint32_t inSubresource,
                                                 MapType inType) = 0;
    virtual void Unmap(ID3D11Resource& inResource, uint32_t inSubresource) = 0;
    virtual void UpdateSubresource(ID3D11Resource& inResource, uint32_t inSubresource, const Box& inBox,
                                   const void* inData, uint32_t inRowPitch, uint32_t inDepthPitch) = 0;
    // Copies from level 0 of a 2D texture to the top left corner of a staging texture of the same format.
    virtual void CopySubresourceRegion(ID3D11Resource& inStaging, ID3D11Resource& inSource, const Box& inBox) = 0;
    virtual void GenerateMips(ID3D11ShaderResourceView& inView) = 0;

    virtual void Begin(ID3D11Query& inQuery) = 0;
    virtual void End(ID3D11Query& inQuery) = 0;
    // With an empty outData it only asks whether the result is ready.
    virtual QueryStatus GetData(ID3D11Query& inQuery, std::span<std::byte> outData, bool inFlush) = 0;
};

struct CreatedDevice {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> immediateContext;
    ComPtr<IDXGISwapChain> swapChain;
    FeatureLevel featureLevel = FeatureLevel::k9_1;
};

// Takes the first of the levels. Either driver type is served by the OpenGL driver that the machine has.
std::optional<CreatedDevice> D3D11CreateDevice(DriverType inDriver, uint32_t inFlags,
                                               std::span<const FeatureLevel> inLevels);
std::optional<CreatedDevice> D3D11CreateDeviceAndSwapChain(DriverType inDriver, uint32_t inFlags,
                                                           std::span<const FeatureLevel> inLevels,
                                                           const DXGI_SWAP_CHAIN_DESC& inSwapChain);

} // namespace d3d11
