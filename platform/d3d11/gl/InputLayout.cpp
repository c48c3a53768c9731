#include "platform/d3d11/gl/InputLayout.h"

#include "platform/d3d11/ShaderBytecode.h"
#include "platform/d3d11/gl/Formats.h"

namespace d3d11 {

ComPtr<InputLayout> InputLayout::Create(const SharedContext& inContext, std::span<const InputElementDesc> inElements,
                                        std::span<const std::byte> inBytecode)
{
    const auto shader = DecodeShaderBytecode(inBytecode);
    if (!shader || shader->stage != ShaderStage::kVertex)
        return nullptr;

    const ComPtr<InputLayout> layout(new InputLayout(inContext));
    uint32_t unfed = shader->inputLocations;
    for (const InputElementDesc& element : inElements) {
        const auto location = SemanticLocation(element.semanticName, element.semanticIndex);
        const FormatInfo* const format = FindFormat(element.format);
        if (!location || !format || format->IsDepth())
            return nullptr;
        glEnableVertexArrayAttrib(layout->mName, *location);
        // OpenGL names the swizzle of a BGRA element in place of its size.
        const GLint size = format->layout == GL_BGRA ? GL_BGRA : static_cast<GLint>(format->components);
        glVertexArrayAttribFormat(layout->mName, *location, size, format->type, GL_TRUE, element.byteOffset);
        glVertexArrayAttribBinding(layout->mName, *location, 0);
        unfed &= ~(1u << *location);
    }
    return unfed == 0 ? layout : nullptr;
}

} // namespace d3d11
