#pragma once

#include <cstdint>

namespace NuvexaIF {

struct gpu_mat4;

struct gpu_vec2 {
    float x = 0, y = 0;

    friend bool operator==(const gpu_vec2&, const gpu_vec2&) = default;
    void Print() const;
};

struct gpu_vec3 {
    float x = 0, y = 0, z = 0;

    friend bool operator==(const gpu_vec3&, const gpu_vec3&) = default;
    void Print() const;
};

// A position (w = 1), a direction (w = 0) or a colour (r, g, b, a).
struct alignas(16) gpu_vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    friend bool operator==(const gpu_vec4&, const gpu_vec4&) = default;
    gpu_vec4 operator+(const gpu_vec4& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    gpu_vec4 operator-(const gpu_vec4& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
    gpu_vec4 operator*(float scale) const { return {x * scale, y * scale, z * scale, w * scale}; }

    static gpu_vec4 Mul(const gpu_vec4& a, const gpu_vec4& b);
    static float Dot3(const gpu_vec4& a, const gpu_vec4& b);
    static gpu_vec4 Cross(const gpu_vec4& a, const gpu_vec4& b);
    // Divides all four components by the length of x, y, z.
    static gpu_vec4 Normalize3(const gpu_vec4& v);
    static gpu_vec4 Saturate(const gpu_vec4& v);

    // The row vector times the matrix.
    static gpu_vec4 Transform(const gpu_vec4& v, const gpu_mat4& m);
    static void TransformArray(const gpu_vec4* in, uint32_t count, const gpu_mat4& m, gpu_vec4* out);
    // Transforms (x, y, z, 1) and divides by the resulting w.
    static gpu_vec4 Project(const gpu_vec3& point, const gpu_mat4& m);

    // Packed colours have red in the low byte.
    static uint32_t ToRGBA8(const gpu_vec4& color);
    static gpu_vec4 FromRGBA8(uint32_t color);

    void Print() const;
};

// Whether every value has at most one bit set, so 0 counts.
template <typename... Values>
constexpr bool IsPow2(Values... values)
{
    return (... && ((values & (values - 1)) == 0));
}

} // namespace NuvexaIF
