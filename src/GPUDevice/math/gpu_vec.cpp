/*
 * Implements vector arithmetic, matrix transforms and the packing of colours into 32 bits.
 * Transform is where a vector meets a matrix: arrays and projections go through it, and so do
 * matrix products. The functions keep no state and return their results by value, apart from
 * TransformArray, which writes to the caller's array.
 */
#include "GPUDevice/math/gpu_vec.h"

#include "GPUDevice/base/gpu_log.h"
#include "GPUDevice/math/gpu_mat4.h"

#include <cmath>

namespace NuvexaIF {

void gpu_vec2::Print() const
{
    GPU_PRINT("%f %f\n", x, y);
}

void gpu_vec3::Print() const
{
    GPU_PRINT("%f %f %f\n", x, y, z);
}

void gpu_vec4::Print() const
{
    GPU_PRINT("%f %f %f %f\n", x, y, z, w);
}

gpu_vec4 gpu_vec4::Mul(const gpu_vec4& a, const gpu_vec4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

float gpu_vec4::Dot3(const gpu_vec4& a, const gpu_vec4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

gpu_vec4 gpu_vec4::Cross(const gpu_vec4& a, const gpu_vec4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}

gpu_vec4 gpu_vec4::Normalize3(const gpu_vec4& v)
{
    // A vector whose x, y and z are all 0 makes the factor infinite, and those components come out
    // as NaN.
    return v * (1 / std::sqrt(Dot3(v, v)));
}

gpu_vec4 gpu_vec4::Saturate(const gpu_vec4& v)
{
    // Unlike std::clamp, this turns a NaN into 0.
    const auto clamp = [](float value) { return std::fmin(std::fmax(value, 0.0f), 1.0f); };
    return {clamp(v.x), clamp(v.y), clamp(v.z), clamp(v.w)};
}

gpu_vec4 gpu_vec4::Transform(const gpu_vec4& v, const gpu_mat4& m)
{
    // The w of v weights the translation row, so a position moves with it and a direction with w =
    // 0 does not.
    return m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w;
}

void gpu_vec4::TransformArray(const gpu_vec4* in, uint32_t count, const gpu_mat4& m, gpu_vec4* out)
{
    // Working in place is fine, since an element is read before it is overwritten. The output must
    // not overlap m, which is read again for the next element.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = Transform(in[i], m);
}

gpu_vec4 gpu_vec4::Project(const gpu_vec3& point, const gpu_mat4& m)
{
    const gpu_vec4 v = Transform({point.x, point.y, point.z, 1}, m);
    gpu_assert(v.w != 0, "invalid w\n");
    return {v.x / v.w, v.y / v.w, v.z / v.w, 1};
}

uint32_t gpu_vec4::ToRGBA8(const gpu_vec4& color)
{
    const gpu_vec4 c = Saturate(color);
    // The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    // Saturating first keeps the result within 255, or it would spill into the next channel.
    const auto byte = [](float value) { return static_cast<uint32_t>(value * 255 + 0.5f); };
    return byte(c.x) | byte(c.y) << 8 | byte(c.z) << 16 | byte(c.w) << 24;
}

gpu_vec4 gpu_vec4::FromRGBA8(uint32_t color)
{
    const auto byte = [color](int shift) { return static_cast<float>(color >> shift & 0xFF); };
    return gpu_vec4{byte(0), byte(8), byte(16), byte(24)} * (1.0f / 255);
}

} // namespace NuvexaIF
