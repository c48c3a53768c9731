#pragma once

#include "GPUDevice/base/gpu_tags.h"

namespace NuvexaIF {

enum class gpu_param_type : uint32_t {
    None,
    Block,
    Sampler2D,
    SamplerCube,
    Sampler3D,
    Bool,
    Int,
    Float,
    Vec2,
    Vec3,
    Vec4,
    Mat2,
    Mat3,
    Mat4
};

// A named constant buffer, texture, value or input of a shader.
struct gpu_param_entry {
    gpu_tag fName;
    uint32_t fRegister = 0; // the first register of a value; the sampler slot of a texture
    gpu_param_type fType = gpu_param_type::None;
    uint32_t fOffset = 0; // the byte offset of a value in its buffer; the slot of anything else
    uint32_t fCount = 1;  // the array length

    uint64_t RegisterCount() const;
    // How many components of each register the value occupies, and the first of them.
    uint32_t ComponentCount() const;
    uint32_t FirstComponent() const;

    // The type as the shading language spells it.
    const char* TypeName() const;
    bool IsSampler() const { return fType >= gpu_param_type::Sampler2D && fType <= gpu_param_type::Sampler3D; }
    bool IsScalar() const { return fType >= gpu_param_type::Bool && fType <= gpu_param_type::Float; }
    bool IsInteger() const { return fType == gpu_param_type::Bool || fType == gpu_param_type::Int; }
    bool IsValue() const { return fType >= gpu_param_type::Bool && fType <= gpu_param_type::Mat4; }

    // None for a name that no type has.
    static gpu_param_type TypeFromName(std::string_view name);
};

} // namespace NuvexaIF
