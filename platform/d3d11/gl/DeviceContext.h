/*
 * Declares the context that collects bindings and state through its setters and uses them in
 * clears and draws. The framebuffer, the pipeline and the stages are made once and last as long as
 * the context, while the other members are overwritten by setters and read by draws. A draw needs
 * a vertex shader, an input layout, a vertex buffer and at least one target, and does nothing
 * without them. A shader view that was refused because its texture was a target has to be set
 * again once the target is gone.
 */
#pragma once

#include "platform/d3d11/gl/InputLayout.h"
#include "platform/d3d11/gl/StageBindings.h"

namespace d3d11 {

// Bindings reach OpenGL at once. The fixed-function state is set at each draw, because a clear has to override it.
class DeviceContext final : public ID3D11DeviceContext {
public:
    explicit DeviceContext(const SharedContext& inContext);

    void IASetInputLayout(const ComPtr<ID3D11InputLayout>& inLayout) override;
    void IASetVertexBuffer(const ComPtr<ID3D11Resource>& inBuffer, uint32_t inStride) override;
    void IASetIndexBuffer(const ComPtr<ID3D11Resource>& inBuffer, DXGI_FORMAT inFormat) override;
    void IASetPrimitiveTopology(Topology inTopology) override { mTopology = inTopology; }

    void SetShader(ShaderStage inStage, const ComPtr<ID3D11Shader>& inShader) override;
    void SetConstantBuffers(ShaderStage inStage, std::span<const ComPtr<ID3D11Resource>> inBuffers) override;
    void SetSamplers(ShaderStage inStage, std::span<const ComPtr<ID3D11SamplerState>> inSamplers) override;
    void SetShaderResources(ShaderStage inStage, std::span<const ComPtr<ID3D11ShaderResourceView>> inViews) override;

    void RSSetState(const ComPtr<ID3D11RasterizerState>& inState) override;
    void RSSetViewport(const Rect& inViewport) override { mViewport = inViewport; }
    void RSSetScissorRect(const Rect& inScissor) override { mScissor = inScissor; }

    void OMSetRenderTargets(std::span<const ComPtr<ID3D11RenderTargetView>> inColors,
                            const ComPtr<ID3D11DepthStencilView>& inDepth) override;
    void OMSetBlendState(const ComPtr<ID3D11BlendState>& inState) override;
    void OMSetDepthStencilState(const ComPtr<ID3D11DepthStencilState>& inState, uint32_t inStencilRef) override;

    // The view need not be a current target, as it brings a framebuffer of its own.
    void ClearRenderTargetView(ID3D11RenderTargetView& inView, const std::array<float, 4>& inColor) override;
    // An absent value leaves that part untouched, and with both absent nothing is cleared.
    void ClearDepthStencilView(ID3D11DepthStencilView& inView, std::optional<float> inDepth,
                               std::optional<uint8_t> inStencil) override;
    void Draw(uint32_t inVertexCount, uint32_t inFirstVertex) override;
    void DrawIndexed(uint32_t inIndexCount, uint32_t inFirstIndex) override;

    std::optional<MappedSubresource> Map(ID3D11Resource& inResource, uint32_t inSubresource, MapType inType) override;
    void Unmap(ID3D11Resource& inResource, uint32_t inSubresource) override;
    void UpdateSubresource(ID3D11Resource& inResource, uint32_t inSubresource, const Box& inBox, const void* inData,
                           uint32_t inRowPitch, uint32_t inDepthPitch) override;
    void CopySubresourceRegion(ID3D11Resource& inStaging, ID3D11Resource& inSource, const Box& inBox) override;
    void GenerateMips(ID3D11ShaderResourceView& inView) override;

    void Begin(ID3D11Query& inQuery) override;
    void End(ID3D11Query& inQuery) override;
    QueryStatus GetData(ID3D11Query& inQuery, std::span<std::byte> outData, bool inFlush) override;

private:
    // Makes the context current.
    StageBindings& EnterStage(ShaderStage inStage);
    void PrepareClear();
    // False when something that every draw needs is missing.
    bool PrepareDraw();

    const GLName mFramebuffer;
    const GLName mPipeline;
    // Declared before mStages, because each stage is built from it and members are built in the
    // order of their declaration.
    const EmptySlot mEmptySlot;
    std::array<StageBindings, 3> mStages; // by ShaderStage

    ComPtr<InputLayout> mInputLayout;
    ComPtr<Buffer> mVertexBuffer;
    // In bytes; a draw uses it both to attach the vertex buffer and to check that the vertices
    // fit.
    uint32_t mVertexStride = 0;
    ComPtr<Buffer> mIndexBuffer;
    bool mWideIndices = false;
    Topology mTopology = Topology::kTriangleList;

    // A copy of the description, so the state object itself need not outlive the call that set it.
    RasterizerDesc mRasterizer;
    Rect mViewport;
    Rect mScissor;

    // Shared references, which keep the attached textures alive even if the application releases
    // its views.
    std::vector<ComPtr<Texture>> mTargets; // colour and depth alike
    BlendDesc mBlend;
    DepthStencilDesc mDepthStencil;
    // Only the low 8 bits of the given reference are kept: 0x1FF becomes 0xFF.
    uint8_t mStencilRef = 0;
};

} // namespace d3d11
