#pragma once

// The binary container of shaders and materials. All numbers are 32-bit little-endian, and a "block" is a length, that
// many bytes, and padding up to a multiple of four.
//
//   container   kContainerVersion, then chunks to the end
//   chunk       size from the chunk's start, kChunkMarker, tag, body
//   "matr"      a block of [Material] lines
//   "shad"      kind, two library words, name block, bytecode block,
//               counts of values, textures, buffers and inputs, two spare words, count of registers,
//               count of entries, then for each its type, register, offset, count and name block,
//               count of registers again, then their default values

#include <cstdint>

namespace NuvexaIF {

constexpr uint32_t ChunkTag(const char (&text)[5])
{
    return static_cast<uint32_t>(text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24);
}

inline constexpr uint32_t kContainerVersion = 256;
inline constexpr uint32_t kChunkMarker = 0xFEFEFEFE;
inline constexpr uint32_t kChunkHeaderSize = 3 * sizeof(uint32_t);
inline constexpr uint32_t kShaderChunk = ChunkTag("shad");
inline constexpr uint32_t kMaterialChunk = ChunkTag("matr");

} // namespace NuvexaIF
