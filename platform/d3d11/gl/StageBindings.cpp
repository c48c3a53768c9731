#include "platform/d3d11/gl/StageBindings.h"

#include "platform/d3d11/ShaderBytecode.h"

namespace d3d11 {
namespace {

// Indexed by ShaderStage.
constexpr GLbitfield kStageBits[] = {GL_FRAGMENT_SHADER_BIT, GL_VERTEX_SHADER_BIT, GL_COMPUTE_SHADER_BIT};

} // namespace

EmptySlot::EmptySlot(const SharedContext& inContext)
    : constants(Buffer::Create(inContext, {Buffer::kMaxConstantBytes})), sampler(inContext, {})
{
    if (constants)
        glClearNamedBufferData(constants->GetName(), GL_R8, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    for (const auto dimension : {TextureDimension::k2D, TextureDimension::k3D, TextureDimension::kCube}) {
        const TextureDesc desc = {
            .dimension = dimension, .width = 1, .height = 1, .format = DXGI_FORMAT_R8G8B8A8_UNORM};
        if (const auto texture = Texture::Create(inContext, desc, 1)) {
            glClearTexImage(texture->GetName(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            textures.push_back(texture);
        }
    }
}

StageBindings::StageBindings(ShaderStage inStage, const EmptySlot& inEmpty) : mStage(inStage), mEmpty(inEmpty)
{
    for (uint32_t slot = 0; slot < kConstantBufferSlots; ++slot)
        SetConstantBuffer(slot, nullptr);
    for (uint32_t slot = 0; slot < kTextureSlots; ++slot) {
        SetSampler(slot, nullptr);
        BindTexture(slot, nullptr);
    }
}

void StageBindings::SetShader(GLuint inPipeline, const ComPtr<Shader>& inShader)
{
    mShader = inShader && inShader->GetStage() == mStage ? inShader : nullptr;
    glUseProgramStages(inPipeline, At(kStageBits, mStage), mShader ? mShader->GetName() : 0);
}

void StageBindings::SetConstantBuffer(uint32_t inSlot, ComPtr<Buffer> inBuffer)
{
    const ComPtr<Buffer>& bound = inBuffer ? inBuffer : mEmpty.constants;
    glBindBufferBase(GL_UNIFORM_BUFFER, ConstantBufferBinding(mStage, inSlot), bound ? bound->GetName() : 0);
    mBuffers[inSlot] = std::move(inBuffer);
}

void StageBindings::SetSampler(uint32_t inSlot, ComPtr<SamplerState> inSampler)
{
    glBindSampler(TextureBinding(mStage, inSlot), inSampler ? inSampler->name : mEmpty.sampler.name);
    mSamplers[inSlot] = std::move(inSampler);
}

void StageBindings::SetTexture(uint32_t inSlot, ComPtr<Texture> inTexture)
{
    if (inTexture == mTextures[inSlot])
        return;
    BindTexture(inSlot, inTexture.get());
    mTextures[inSlot] = std::move(inTexture);
}

void StageBindings::RemoveTexture(const ComPtr<Texture>& inTexture)
{
    for (uint32_t slot = 0; slot < kTextureSlots; ++slot) {
        if (mTextures[slot] == inTexture)
            SetTexture(slot, nullptr);
    }
}

// A unit holds one texture of each dimension at once.
void StageBindings::BindTexture(uint32_t inSlot, const Texture* inTexture) const
{
    for (const ComPtr<Texture>& empty : mEmpty.textures) {
        const bool replaces = inTexture && inTexture->GetDesc().dimension == empty->GetDesc().dimension;
        glBindTextureUnit(TextureBinding(mStage, inSlot), replaces ? inTexture->GetName() : empty->GetName());
    }
}

} // namespace d3d11
