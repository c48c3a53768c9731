#pragma once

#include "platform/d3d11/Descriptions.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace d3d11 {

// What this layer takes in place of compiled bytecode: a short header and GLSL 4.50 text. The text is a separable
// stage whose locations and bindings come from the functions below, with its constants in std140 row-major blocks.
struct ShaderBytecode {
    ShaderStage stage = ShaderStage::kPixel;
    uint32_t inputLocations = 0; // one bit for each location that a vertex shader reads
    std::string source;
};

std::vector<std::byte> EncodeShaderBytecode(const ShaderBytecode& inShader);
// Nothing for any other kind of data, bytecode from a Direct3D compiler included.
std::optional<ShaderBytecode> DecodeShaderBytecode(std::span<const std::byte> inBytes);

// Where a vertex element, or a value that passes between stages, is found.
std::optional<uint32_t> SemanticLocation(std::string_view inName, uint32_t inIndex);

// OpenGL has one list of bindings for all stages, so each stage gets a range of it.
constexpr uint32_t ConstantBufferBinding(ShaderStage inStage, uint32_t inSlot)
{
    return static_cast<uint32_t>(inStage) * kConstantBufferSlots + inSlot;
}

constexpr uint32_t TextureBinding(ShaderStage inStage, uint32_t inSlot)
{
    return static_cast<uint32_t>(inStage) * kTextureSlots + inSlot;
}

} // namespace d3d11
