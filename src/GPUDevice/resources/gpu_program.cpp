/*
 * Passes named values and textures on to the parameter blocks of a program's shaders. The typed
 * setters lay their input out in registers of four floats and hand it to SetValue, which offers it
 * to the stages that ForEachStage visits. The changed flags live in those blocks too, so a program
 * is dirty as soon as one of its shaders is.
 */
#include "GPUDevice/resources/gpu_program.h"

#include <algorithm>
#include <bit>

namespace NuvexaIF {

void gpu_program::SetValue(const gpu_tag& name, const float* data, uint32_t registers)
{
    // With a compute shader set, the vertex and pixel shaders receive nothing. Without one, both
    // must be set, because ForEachStage dereferences them unchecked.
    ForEachStage([&](gpu_shader& shader, auto) { shader.fParams.SetValue(name, data, registers); });
}

void gpu_program::SetFloat(const gpu_tag& name, float v)
{
    SetVec4(name, {v, 0, 0, 0});
}

void gpu_program::SetVec2(const gpu_tag& name, const gpu_vec2& v)
{
    SetVec4(name, {v.x, v.y, 0, 0});
}

void gpu_program::SetVec3(const gpu_tag& name, const gpu_vec4& v)
{
    SetVec4(name, {v.x, v.y, v.z, 0});
}

void gpu_program::SetVec4(const gpu_tag& name, const gpu_vec4& v)
{
    const float data[] = {v.x, v.y, v.z, v.w};
    SetValue(name, data, 1);
}

void gpu_program::SetVec4Array(const gpu_tag& name, const float* v, uint32_t count)
{
    // The count is in registers, so v must hold four floats for each element.
    SetValue(name, v, count);
}

void gpu_program::SetMat2(const gpu_tag& name, const float m[4])
{
    // Each row starts a register of its own: {1, 2, 3, 4} goes out as 1, 2, 0, 0 and 3, 4, 0, 0.
    const float rows[] = {m[0], m[1], 0, 0, m[2], m[3], 0, 0};
    SetValue(name, rows, 2);
}

void gpu_program::SetMat3(const gpu_tag& name, const float m[9])
{
    const float rows[] = {m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0};
    SetValue(name, rows, 3);
}

void gpu_program::SetMat4(const gpu_tag& name, const gpu_mat4& m)
{
    // The array is a temporary that lives until the end of this statement, so the pointer is good
    // only during the call.
    SetMat4Array(name, std::bit_cast<std::array<float, 16>>(m).data(), 1);
}

void gpu_program::SetMat4Array(const gpu_tag& name, const float* m, uint32_t count)
{
    // A matrix fills four registers: 3 matrices are 12 registers, or 48 floats.
    SetValue(name, m, 4 * count);
}

void gpu_program::SetTexture(const gpu_tag& name, gpu_texture* texture)
{
    ForEachStage([&](gpu_shader& shader, auto) { shader.fParams.SetTexture(name, texture); });
}

void gpu_program::ReleaseAllTextures()
{
    for (gpu_shader* shader : AllShaders()) {
        // Unlike ForEachStage, this walks all three slots, so empty ones have to be skipped.
        if (shader)
            shader->fParams.ReleaseAllTextures();
    }
}

void gpu_program::SetDirty(bool dirty)
{
    for (gpu_shader* shader : AllShaders()) {
        if (shader)
            shader->fParams.fChanged = dirty;
    }
}

bool gpu_program::IsDirty() const
{
    return std::ranges::any_of(AllShaders(), [](gpu_shader* shader) { return shader && shader->fParams.fChanged; });
}

void gpu_program::Print() const
{
    GPU_PRINT("Program\n");
    if (fComputeShader)
        GPU_PRINT(" %s, cs=%s\n", Name().Text(), fComputeShader->Name().Text());
    else
        GPU_PRINT(" %s, vs=%s, ps=%s\n", Name().Text(), fVertexShader->Name().Text(), fPixelShader->Name().Text());
    ForEachStage([](const gpu_shader& shader, auto) { shader.fParams.Print(); });
}

} // namespace NuvexaIF
