/*
 * Answers questions about a shader parameter from one table with a row per type. Lookups by type
 * use the enumerator as the index and fall back to the first row when it is out of range. The
 * lookup by name searches the same rows and turns the position it finds back into an enumerator.
 */
#include "GPUDevice/resources/gpu_param_entry.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

struct type_row {
    const char* fName;
    uint32_t fRegisters;
    uint32_t fComponents;
};

// Indexed by gpu_param_type.
constexpr type_row kTypes[] = {
    {"", 0, 1},     {"block", 0, 1}, {"sampler2D", 1, 1}, {"samplerCube", 1, 1}, {"sampler3D", 1, 1},
    {"bool", 1, 1}, {"int", 1, 1},   {"float", 1, 1},     {"vec2", 1, 2},        {"vec3", 1, 3},
    {"vec4", 1, 4}, {"mat2", 2, 2},  {"mat3", 3, 3},      {"mat4", 4, 4},
};

const type_row& TypeRow(gpu_param_type type)
{
    const auto index = static_cast<size_t>(type);
    return kTypes[index < std::size(kTypes) ? index : 0];
}

} // namespace

uint64_t gpu_param_entry::RegisterCount() const
{
    // Widened before the multiplication, so a large array length cannot wrap around 32 bits.
    return uint64_t{TypeRow(fType).fRegisters} * fCount;
}

uint32_t gpu_param_entry::ComponentCount() const
{
    return TypeRow(fType).fComponents;
}

uint32_t gpu_param_entry::FirstComponent() const
{
    // Anything longer than one register, arrays included, starts at component 0. A float at byte
    // offset 24 gives 24 / 4 % 4 = 2, the third component.
    const bool sharesRegister = RegisterCount() == 1 && fType != gpu_param_type::Vec4;
    return sharesRegister ? fOffset / 4 % 4 : 0;
}

const char* gpu_param_entry::TypeName() const
{
    return TypeRow(fType).fName;
}

gpu_param_type gpu_param_entry::TypeFromName(std::string_view name)
{
    const type_row* const row = std::ranges::find(kTypes, name, &type_row::fName);
    // The row number is the enumerator: "vec3" is found in row 9, which is Vec3.
    return row == std::end(kTypes) ? gpu_param_type::None : static_cast<gpu_param_type>(row - kTypes);
}

} // namespace NuvexaIF
