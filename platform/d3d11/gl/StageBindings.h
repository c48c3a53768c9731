#pragma once

#include "platform/d3d11/gl/Buffer.h"
#include "platform/d3d11/gl/Shader.h"
#include "platform/d3d11/gl/States.h"
#include "platform/d3d11/gl/Views.h"

namespace d3d11 {

// What stands in an empty slot. Direct3D reads zeros there, while OpenGL would give opaque black or anything at all.
struct EmptySlot {
    explicit EmptySlot(const SharedContext& inContext);

    std::vector<ComPtr<Texture>> textures; // one of each dimension, since a shader may sample the slot as any
    ComPtr<Buffer> constants;
    SamplerState sampler;
};

// The shader of one stage and what it reads. The context must be current for every call.
class StageBindings {
public:
    StageBindings(ShaderStage inStage, const EmptySlot& inEmpty);

    bool HasShader() const { return mShader != nullptr; }
    // A shader of another stage counts as none.
    void SetShader(GLuint inPipeline, const ComPtr<Shader>& inShader);
    void SetConstantBuffer(uint32_t inSlot, ComPtr<Buffer> inBuffer);
    void SetSampler(uint32_t inSlot, ComPtr<SamplerState> inSampler);
    void SetTexture(uint32_t inSlot, ComPtr<Texture> inTexture);
    // Empties the slots that hold the texture.
    void RemoveTexture(const ComPtr<Texture>& inTexture);

private:
    void BindTexture(uint32_t inSlot, const Texture* inTexture) const;

    const ShaderStage mStage;
    const EmptySlot& mEmpty;
    ComPtr<Shader> mShader;
    std::array<ComPtr<Buffer>, kConstantBufferSlots> mBuffers;
    std::array<ComPtr<SamplerState>, kTextureSlots> mSamplers;
    std::array<ComPtr<Texture>, kTextureSlots> mTextures;
};

} // namespace d3d11
