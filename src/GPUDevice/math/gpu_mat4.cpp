/*
 * Builds and combines the 4 x 4 matrices used with row vectors. Products run through the array
 * transform of gpu_vec4, so points and matrices share one multiplication order. The factories
 * start from the identity or from a zeroed matrix and fill in just the elements that differ.
 */
#include "GPUDevice/math/gpu_mat4.h"

#include <cmath>

namespace NuvexaIF {

const gpu_mat4& gpu_mat4::Identity()
{
    static constexpr gpu_mat4 kIdentity = {{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
    return kIdentity;
}

gpu_mat4 gpu_mat4::Multiply(const gpu_mat4& a, const gpu_mat4& b)
{
    gpu_mat4 product;
    // Each row of a is sent through b as a row vector, so v times the product equals (v times a)
    // times b.
    gpu_vec4::TransformArray(a.fRows.data(), 4, b, product.fRows.data());
    return product;
}

gpu_mat4 gpu_mat4::Transpose(const gpu_mat4& m)
{
    const auto column = [&m](float gpu_vec4::*c) { return gpu_vec4{m[0].*c, m[1].*c, m[2].*c, m[3].*c}; };
    return FromRows(column(&gpu_vec4::x), column(&gpu_vec4::y), column(&gpu_vec4::z), column(&gpu_vec4::w));
}

gpu_mat4 gpu_mat4::Translation(const gpu_vec4& t)
{
    gpu_mat4 m = Identity();
    m[3] = {t.x, t.y, t.z, 1};
    return m;
}

gpu_mat4 gpu_mat4::Rotation(float angle, const gpu_vec3& axis)
{
    // The formulas below hold for an axis of length 1. A zero axis has no direction and turns the
    // matrix into NaNs.
    const auto [x, y, z, w] = gpu_vec4::Normalize3({axis.x, axis.y, axis.z, 0});
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1 - c;
    gpu_mat4 m = Identity();
    // A quarter turn about z has c near 0 and s = k = 1, so this row becomes about (0, -1, 0, 0).
    m[0] = {c + x * x * k, x * y * k - z * s, x * z * k + y * s, 0};
    m[1] = {x * y * k + z * s, c + y * y * k, y * z * k - x * s, 0};
    m[2] = {x * z * k - y * s, y * z * k + x * s, c + z * z * k, 0};
    return m;
}

gpu_mat4 gpu_mat4::Ortho(float left, float right, float bottom, float top, float near, float far)
{
    gpu_mat4 m;
    m[0].x = 2 / (right - left);
    m[1].y = 2 / (top - bottom);
    // With near = 1 and far = 101, z = -1 gives 0.01 - 0.01 = 0 and z = -101 gives 1.01 - 0.01 =
    // 1. Equal bounds on an axis would divide by zero.
    m[2].z = -1 / (far - near);
    m[3] = {-(left + right) / (right - left), -(top + bottom) / (top - bottom), -near / (far - near), 1};
    return m;
}

void gpu_mat4::Print() const
{
    for (const gpu_vec4& row : fRows)
        row.Print();
}

} // namespace NuvexaIF
