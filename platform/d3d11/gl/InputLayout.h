#pragma once

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/gl/GLName.h"

namespace d3d11 {

// A vertex array object whose attributes all read binding 0.
class InputLayout final : public ID3D11InputLayout {
public:
    static ComPtr<InputLayout> Create(const SharedContext& inContext, std::span<const InputElementDesc> inElements,
                                      std::span<const std::byte> inBytecode);

    GLuint GetName() const { return mName; }

private:
    explicit InputLayout(const SharedContext& inContext)
        : mName(GLName::Create<glCreateVertexArrays, glDeleteVertexArrays>(inContext))
    {}

    const GLName mName;
};

} // namespace d3d11
