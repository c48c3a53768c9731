/*
 * Builds shaders from ready bytecode, pairs them into programs and wraps programs in materials.
 * Each step first looks for a resource of the same name and returns that one if it exists;
 * otherwise the new object is filled in and registered last. ReplaceShaders later swaps shaders
 * inside registered programs, so materials that point at those programs pick up the change without
 * being touched.
 */
#include "GPUDevice/device/gpu_device.h"

namespace NuvexaIF {

// Creating a shader from source ends in an error and null for any arguments; CreateShaderBinary is
// the way in for compiled shaders.
gpu_shader* gpu_device::CreateShader(const gpu_tag&, const char*, gpu_shader_kind, gpu_feature_level)
{
    GPU_ERROR("cannot using this call without a shader compiler\n");
    return nullptr;
}

gpu_shader* gpu_device::CreateShaderBinary(const gpu_tag& name, const void* bytecode, uint32_t size,
                                           gpu_shader_kind kind, const gpu_param_block& params, uint32_t word1,
                                           uint32_t word2)
{
    // The match is by name alone. The new bytecode and parameters are not compared with those of
    // the shader found.
    if (gpu_shader* const existing = GetShader(name)) {
        GPU_INFO("Create %s ignored.  Found existing rsrc with same hash\n", name.Text());
        return existing;
    }
    if (!params.IsValid())
        return nullptr;

    const auto shader = Make<gpu_shader>(name, gpu_shader::kCharge);
    shader->fLibraryWords = {word1, word2};
    shader->fKind = kind;
    shader->fParams = params;
    // The index is built on the shader's own copy of the parameters, as the caller's block is
    // const.
    shader->fParams.BuildIndex();
    const auto* const bytes = static_cast<const std::byte*>(bytecode);
    // The bytes are copied, so the shader does not depend on the caller's buffer after this call.
    shader->fBytecode.assign(bytes, bytes + size);

    // A kind for which GetStageDX gives no stage gets no Direct3D shader but is still registered.
    if (const auto stage = GetStageDX(kind)) {
        shader->fShaderDX = fDeviceDX->CreateShader(*stage, shader->fBytecode);
        if (!shader->fShaderDX)
            return nullptr;
    }
    // Shaders without parameter registers get no buffer. If the buffer cannot be made, the shader
    // is not registered either.
    if (params.NumRegisters() != 0) {
        gpu_buffer* const buffer = CreateParamBuffer(name, params.NumRegisters(), kCreateWriteCPU);
        if (!buffer)
            return nullptr;
        shader->fParams.fBuffers.front() = buffer;
    }
    return Register(shader);
}

gpu_program* gpu_device::CreateProgram(const gpu_tag& name, gpu_shader* vertex, gpu_shader* pixel)
{
    // The lookup comes before the null checks, so a known name succeeds even when null shaders are
    // passed.
    if (auto* existing = FindExisting<gpu_program>(name))
        return existing;
    if (!vertex || !pixel)
        return nullptr;

    const auto program = Make<gpu_program>(name, gpu_program::kCharge);
    program->fVertexShader = vertex;
    program->fPixelShader = pixel;
    return Register(program);
}

gpu_material* gpu_device::CreateMaterial(const gpu_tag& name, gpu_program* program)
{
    if (auto* existing = FindExisting<gpu_material>(name))
        return existing;
    if (!program)
        return nullptr;

    const auto material = Make<gpu_material>(name, gpu_material::kCharge);
    material->fProgram = program;
    return Register(material);
}

void gpu_device::ReplaceShaders()
{
    for (const auto& [name, replacement] : fShaderReplacements) {
        const gpu_shader* const old = GetShader(name);
        // Pending entries are skipped when no shader has that name or the replacement is null.
        // They are not kept for a later try, since the whole list is cleared at the end.
        if (!old || !replacement)
            continue;
        for (const auto& entry : RegistryOf(gpu_resource_type::Program)) {
            auto& program = static_cast<gpu_program&>(*entry.second);
            for (gpu_ptr<gpu_shader>* shader :
                 {&program.fVertexShader, &program.fPixelShader, &program.fComputeShader}) {
                // Shaders are compared by pointer, so a program changes only if it uses the very
                // object registered under the name.
                if (*shader == old)
                    *shader = replacement;
            }
        }
    }
    fShaderReplacements.clear();
}

} // namespace NuvexaIF
