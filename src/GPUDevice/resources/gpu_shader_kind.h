#pragma once

#include <cstdint>

namespace NuvexaIF {

// A device makes the first three. The others exist only in generated source.
enum class gpu_shader_kind : uint32_t { Pixel, Vertex, Compute, Geometry, Hull, Tessellation };

} // namespace NuvexaIF
