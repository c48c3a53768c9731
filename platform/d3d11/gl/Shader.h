#pragma once

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/gl/GLName.h"

namespace d3d11 {

// A separable program of one stage.
class Shader final : public ID3D11Shader {
public:
    static ComPtr<Shader> Create(const SharedContext& inContext, ShaderStage inStage,
                                 std::span<const std::byte> inBytecode);

    ShaderStage GetStage() const { return mStage; }
    GLuint GetName() const { return mName; }

private:
    Shader(ShaderStage inStage, GLName inName) : mStage(inStage), mName(std::move(inName)) {}

    const ShaderStage mStage;
    const GLName mName;
};

} // namespace d3d11
