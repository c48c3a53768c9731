/*
 * Defines the vertex that gpu_draw collects and gpu_context::Draw uploads, with constructors that
 * bring different inputs to one packed form, and a function that transforms vertices in place.
 */
#pragma once

#include "GPUDevice/math/gpu_mat4.h"

#include <span>

namespace NuvexaIF {

// The vertex of all immediate geometry.
struct gpu_draw_vertex {
    static constexpr const char* kDecl = "P3F T2F C4B ";

    gpu_draw_vertex() = default;
    explicit gpu_draw_vertex(const gpu_vec3& position) : fPosition(position) {}
    gpu_draw_vertex(const gpu_vec3& position, const gpu_vec2& uv, uint32_t color)
        : fPosition(position), fUV(uv), fColor(color)
    {}
    // The colour is packed into 32 bits here, so the other members see one format only.
    gpu_draw_vertex(const gpu_vec3& position, const gpu_vec2& uv, const gpu_vec4& color)
        : gpu_draw_vertex(position, uv, gpu_vec4::ToRGBA8(color))
    {}
    // The position serves as the texture coordinate too.
    gpu_draw_vertex(float x, float y, const gpu_vec4& color) : gpu_draw_vertex(x, y, 0, x, y, gpu_vec4::ToRGBA8(color))
    {}
    gpu_draw_vertex(float x, float y, float z, float u, float v, uint32_t color)
        : fPosition{x, y, z}, fUV{u, v}, fColor(color)
    {}

    gpu_vec3 fPosition;
    gpu_vec2 fUV;
    uint32_t fColor = 0; // red in the low byte
};
// Three floats, two floats and a packed colour make 12 + 8 + 4 = 24 bytes, which leaves no room
// for padding.
static_assert(sizeof(gpu_draw_vertex) == 24);

// Changes only the positions; texture coordinates and colours stay. A second call transforms the
// moved positions again.
inline void TransformVertices(gpu_draw_vertex* vertices, uint32_t count, const gpu_mat4& m)
{
    for (gpu_draw_vertex& vertex : std::span(vertices, count)) {
        const gpu_vec4 moved = gpu_vec4::Project(vertex.fPosition, m);
        vertex.fPosition = {moved.x, moved.y, moved.z};
    }
}

} // namespace NuvexaIF
