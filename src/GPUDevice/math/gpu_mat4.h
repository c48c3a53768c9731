#pragma once

#include "GPUDevice/math/gpu_vec.h"

#include <array>
#include <cstddef>

namespace NuvexaIF {

// Row-major, for row vectors: the translation is the last row, and a product applies its left factor first.
struct gpu_mat4 {
    std::array<gpu_vec4, 4> fRows;

    static gpu_mat4 FromRows(const gpu_vec4& a, const gpu_vec4& b, const gpu_vec4& c, const gpu_vec4& d)
    {
        return {{a, b, c, d}};
    }

    gpu_vec4& operator[](size_t row) { return fRows[row]; }
    const gpu_vec4& operator[](size_t row) const { return fRows[row]; }
    friend bool operator==(const gpu_mat4&, const gpu_mat4&) = default;

    static const gpu_mat4& Identity();
    static gpu_mat4 Multiply(const gpu_mat4& a, const gpu_mat4& b);
    static gpu_mat4 Transpose(const gpu_mat4& m);
    static gpu_mat4 Translation(const gpu_vec4& t);
    // Radians. A positive angle about z takes the x axis toward -y.
    static gpu_mat4 Rotation(float angle, const gpu_vec3& axis);
    // Looks down -z, with the near plane at depth 0 and the far plane at depth 1.
    static gpu_mat4 Ortho(float left, float right, float bottom, float top, float near, float far);

    void Print() const;
};

} // namespace NuvexaIF
