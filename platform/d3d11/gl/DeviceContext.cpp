/*
 * Carries out Direct3D context calls with OpenGL. Shaders, constant buffers, textures, samplers
 * and render targets are passed on as they are set, whereas the layout, the vertex and index
 * buffers and the fixed-function state wait in members until PrepareDraw applies them. A clear
 * overwrites the fixed-function state with defaults, and the next draw sets it again. A texture is
 * kept from being read and drawn to at once: binding it as a target takes it out of the stages,
 * and a current target is not bound for reading. Maps, copies and queries are handed to the
 * objects themselves.
 */
#include "platform/d3d11/gl/DeviceContext.h"

#include "platform/d3d11/gl/Query.h"

#include <algorithm>

namespace d3d11 {
namespace {

// Indexed by Topology.
constexpr GLenum kPrimitives[] = {GL_POINTS, GL_LINES, GL_TRIANGLES};

GLsizei Extent(int32_t inFrom, int32_t inTo)
{
    // Subtracts in 64 bits, since the distance between two 32-bit edges may not fit in 32. Edges
    // 10 and 5 give 0 rather than a negative size, which OpenGL rejects.
    return static_cast<GLsizei>(std::clamp<int64_t>(int64_t{inTo} - inFrom, 0, INT32_MAX));
}

} // namespace

// The stages must be listed in the order of their enum values, because EnterStage uses the value
// as the index.
DeviceContext::DeviceContext(const SharedContext& inContext)
    : mFramebuffer(GLName::Create<glCreateFramebuffers, glDeleteFramebuffers>(inContext)),
      mPipeline(GLName::Create<glCreateProgramPipelines, glDeleteProgramPipelines>(inContext)),
      mEmptySlot(inContext), mStages{{{ShaderStage::kPixel, mEmptySlot},
                                      {ShaderStage::kVertex, mEmptySlot},
                                      {ShaderStage::kCompute, mEmptySlot}}}
{
    // Direct3D's conventions: clip-space +y is row 0, depth runs from 0 to 1, and front faces are clockwise.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glDisable(GL_DITHER);
    // Encodes only what is written to sRGB attachments; other formats take their values unchanged.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Rows are packed without padding: a row of three one-byte texels takes 3 bytes, not the 4 of
    // OpenGL's default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Bound once here; the later calls in this class change both objects by name and leave the
    // bindings alone.
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glBindProgramPipeline(mPipeline);
}

void DeviceContext::IASetInputLayout(const ComPtr<ID3D11InputLayout>& inLayout)
{
    mInputLayout = std::static_pointer_cast<InputLayout>(inLayout);
}

void DeviceContext::IASetVertexBuffer(const ComPtr<ID3D11Resource>& inBuffer, uint32_t inStride)
{
    // A buffer made for another use becomes null, and PrepareDraw then refuses to draw.
    mVertexBuffer = Buffer::From(inBuffer, kBindVertexBuffer);
    mVertexStride = inStride;
}

void DeviceContext::IASetIndexBuffer(const ComPtr<ID3D11Resource>& inBuffer, DXGI_FORMAT inFormat)
{
    mIndexBuffer = Buffer::From(inBuffer, kBindIndexBuffer);
    mWideIndices = inFormat == DXGI_FORMAT_R32_UINT;
}

StageBindings& DeviceContext::EnterStage(ShaderStage inStage)
{
    mPipeline.MakeCurrent();
    return mStages[static_cast<size_t>(inStage)];
}

void DeviceContext::SetShader(ShaderStage inStage, const ComPtr<ID3D11Shader>& inShader)
{
    EnterStage(inStage).SetShader(mPipeline, std::static_pointer_cast<Shader>(inShader));
}

void DeviceContext::SetConstantBuffers(ShaderStage inStage, std::span<const ComPtr<ID3D11Resource>> inBuffers)
{
    StageBindings& stage = EnterStage(inStage);
    // Slots past the limit are ignored, and slots past the end of the span keep what they had.
    for (uint32_t slot = 0; slot < inBuffers.size() && slot < kConstantBufferSlots; ++slot)
        stage.SetConstantBuffer(slot, Buffer::From(inBuffers[slot], kBindConstantBuffer));
}

void DeviceContext::SetSamplers(ShaderStage inStage, std::span<const ComPtr<ID3D11SamplerState>> inSamplers)
{
    StageBindings& stage = EnterStage(inStage);
    for (uint32_t slot = 0; slot < inSamplers.size() && slot < kTextureSlots; ++slot)
        stage.SetSampler(slot, std::static_pointer_cast<SamplerState>(inSamplers[slot]));
}

void DeviceContext::SetShaderResources(ShaderStage inStage, std::span<const ComPtr<ID3D11ShaderResourceView>> inViews)
{
    StageBindings& stage = EnterStage(inStage);
    for (uint32_t slot = 0; slot < inViews.size() && slot < kTextureSlots; ++slot) {
        const auto* const view = static_cast<const ShaderResourceView*>(inViews[slot].get());
        // Sampling a texture while drawing to it is undefined in OpenGL, so a current target
        // leaves the slot empty.
        const bool isReadable = view && std::ranges::find(mTargets, view->texture) == mTargets.end();
        stage.SetTexture(slot, isReadable ? view->texture : nullptr);
    }
}

void DeviceContext::RSSetState(const ComPtr<ID3D11RasterizerState>& inState)
{
    mRasterizer = RasterizerState::DescOf(inState);
}

void DeviceContext::OMSetRenderTargets(std::span<const ComPtr<ID3D11RenderTargetView>> inColors,
                                       const ComPtr<ID3D11DepthStencilView>& inDepth)
{
    mFramebuffer.MakeCurrent();
    std::vector<ComPtr<Texture>> targets;
    const auto attach = [&](GLenum inAttachment, const ComPtr<Texture>& inTexture) {
        glNamedFramebufferTexture(mFramebuffer, inAttachment, inTexture ? inTexture->GetName() : 0, 0);
        if (!inTexture)
            return;
        targets.push_back(inTexture);
        // The texture may still be bound for reading in any of the stages, compute included.
        for (StageBindings& stage : mStages)
            stage.RemoveTexture(inTexture);
    };

    std::array<GLenum, kRenderTargetSlots> drawBuffers = {};
    // The loop covers every slot rather than just the given ones, so that targets left from the
    // previous call are detached.
    for (uint32_t slot = 0; slot < kRenderTargetSlots; ++slot) {
        const auto* const view =
            static_cast<const RenderTargetView*>(slot < inColors.size() ? inColors[slot].get() : nullptr);
        attach(GL_COLOR_ATTACHMENT0 + slot, view ? view->texture : nullptr);
        drawBuffers[slot] = view ? GL_COLOR_ATTACHMENT0 + slot : GL_NONE;
    }
    glNamedFramebufferDrawBuffers(mFramebuffer, kRenderTargetSlots, drawBuffers.data());

    // Detaches both depth and stencil first: a depth-only view would otherwise leave the old
    // stencil attached.
    attach(GL_DEPTH_STENCIL_ATTACHMENT, nullptr);
    if (const auto* const view = static_cast<const DepthStencilView*>(inDepth.get()))
        attach(view->GetAttachment(), view->texture);
    mTargets = std::move(targets);
}

void DeviceContext::OMSetBlendState(const ComPtr<ID3D11BlendState>& inState)
{
    mBlend = BlendState::DescOf(inState);
}

void DeviceContext::OMSetDepthStencilState(const ComPtr<ID3D11DepthStencilState>& inState, uint32_t inStencilRef)
{
    mDepthStencil = DepthStencilState::DescOf(inState);
    mStencilRef = static_cast<uint8_t>(inStencilRef);
}

// The default states write everything and do not scissor.
void DeviceContext::PrepareClear()
{
    mFramebuffer.MakeCurrent();
    // Clears obey the scissor test and the write masks, so what the last draw set could cut them
    // short.
    Apply(RasterizerDesc());
    Apply(BlendDesc());
    Apply(DepthStencilDesc(), 0);
}

void DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView& inView, const std::array<float, 4>& inColor)
{
    PrepareClear();
    std::array<float, 4> color = inColor; // the loader declares the argument without const
    glClearNamedFramebufferfv(static_cast<RenderTargetView&>(inView).framebuffer, GL_COLOR, 0, color.data());
}

void DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView& inView, std::optional<float> inDepth,
                                          std::optional<uint8_t> inStencil)
{
    PrepareClear();
    const GLuint framebuffer = static_cast<DepthStencilView&>(inView).framebuffer;
    const GLint stencil = inStencil.value_or(0);
    // One call clears both parts together; the other branches leave alone the part that was not
    // asked for.
    if (inDepth && inStencil)
        glClearNamedFramebufferfi(framebuffer, GL_DEPTH_STENCIL, 0, *inDepth, stencil);
    else if (inDepth)
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &*inDepth);
    else if (inStencil)
        glClearNamedFramebufferiv(framebuffer, GL_STENCIL, 0, &stencil);
}

bool DeviceContext::PrepareDraw()
{
    // EnterStage comes first because it also makes the context current for the calls below. A
    // missing pixel shader or index buffer does not count as a failure here.
    if (!EnterStage(ShaderStage::kVertex).HasShader() || !mInputLayout || !mVertexBuffer || mTargets.empty())
        return false;

    const GLuint vertexArray = mInputLayout->GetName();
    // The vertex array belongs to the layout, not to this context's buffers, so the buffers and
    // the stride are attached again at each draw.
    glVertexArrayVertexBuffer(vertexArray, 0, mVertexBuffer->GetName(), 0, static_cast<GLsizei>(mVertexStride));
    glVertexArrayElementBuffer(vertexArray, mIndexBuffer ? mIndexBuffer->GetName() : 0);
    glBindVertexArray(vertexArray);

    Apply(mRasterizer);
    glViewport(mViewport.left, mViewport.top, Extent(mViewport.left, mViewport.right),
               Extent(mViewport.top, mViewport.bottom));
    glScissor(mScissor.left, mScissor.top, Extent(mScissor.left, mScissor.right),
              Extent(mScissor.top, mScissor.bottom));
    Apply(mBlend);
    Apply(mDepthStencil, mStencilRef);
    return true;
}

void DeviceContext::Draw(uint32_t inVertexCount, uint32_t inFirstVertex)
{
    // PrepareDraw runs first, as it makes sure that there is a vertex buffer to measure. With
    // stride 32, first vertex 4 and count 6 need (4 + 6) * 32 = 320 bytes.
    if (PrepareDraw() && (uint64_t{inFirstVertex} + inVertexCount) * mVertexStride <= mVertexBuffer->GetSize())
        glDrawArrays(At(kPrimitives, mTopology), static_cast<GLint>(inFirstVertex),
                     static_cast<GLsizei>(inVertexCount));
}

void DeviceContext::DrawIndexed(uint32_t inIndexCount, uint32_t inFirstIndex)
{
    const size_t indexSize = mWideIndices ? sizeof(uint32_t) : sizeof(uint16_t);
    // OpenGL takes the start as a byte offset: index 6 begins at byte 24 with wide indices and at
    // byte 12 with narrow ones.
    const size_t offset = inFirstIndex * indexSize;
    // The index buffer is tested here because PrepareDraw accepts a missing one.
    if (mIndexBuffer && offset + inIndexCount * indexSize <= mIndexBuffer->GetSize() && PrepareDraw())
        glDrawElements(At(kPrimitives, mTopology), static_cast<GLsizei>(inIndexCount),
                       mWideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
}

std::optional<MappedSubresource> DeviceContext::Map(ID3D11Resource& inResource, uint32_t inSubresource, MapType inType)
{
    // The cast is unchecked, so the resource must have been created by this backend.
    return static_cast<Resource&>(inResource).Map(inSubresource, inType);
}

void DeviceContext::Unmap(ID3D11Resource& inResource, uint32_t inSubresource)
{
    static_cast<Resource&>(inResource).Unmap(inSubresource);
}

void DeviceContext::UpdateSubresource(ID3D11Resource& inResource, uint32_t inSubresource, const Box& inBox,
                                      const void* inData, uint32_t inRowPitch, uint32_t inDepthPitch)
{
    static_cast<Resource&>(inResource).Update(inSubresource, inBox, inData, inRowPitch, inDepthPitch);
}

void DeviceContext::CopySubresourceRegion(ID3D11Resource& inStaging, ID3D11Resource& inSource, const Box& inBox)
{
    // The casts give null for a buffer, so a copy that involves one does nothing.
    auto* const staging = dynamic_cast<Texture*>(&inStaging);
    const auto* const source = dynamic_cast<const Texture*>(&inSource);
    if (staging && source)
        staging->CopyFrom(*source, inBox);
}

void DeviceContext::GenerateMips(ID3D11ShaderResourceView& inView)
{
    static_cast<ShaderResourceView&>(inView).texture->GenerateMips();
}

void DeviceContext::Begin(ID3D11Query& inQuery)
{
    static_cast<Query&>(inQuery).Begin();
}

void DeviceContext::End(ID3D11Query& inQuery)
{
    static_cast<Query&>(inQuery).End();
}

QueryStatus DeviceContext::GetData(ID3D11Query& inQuery, std::span<std::byte> outData, bool inFlush)
{
    return static_cast<Query&>(inQuery).GetData(outData, inFlush);
}

} // namespace d3d11
