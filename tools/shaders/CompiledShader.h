#pragma once

#include "GPUDevice/library/gpu_gen_options.h"
#include "GPUDevice/library/gpu_gen_shader.h"
#include "GPUDevice/resources/gpu_param_entry.h"

namespace shadertool {

// The platform that sources are generated for before they are compiled.
inline constexpr uint32_t kSourceVersion = NuvexaIF::kPlatformGL + 450;

// A shader as the container holds it.
struct CompiledShader {
    std::string name;
    NuvexaIF::gpu_shader_kind kind = NuvexaIF::gpu_shader_kind::Pixel;
    std::vector<std::byte> bytecode;
    std::vector<NuvexaIF::gpu_param_entry> buffers, textures, values, inputs;
    uint32_t registers = 0;
};

// Does for platform/d3d11 what a compiler does for Direct3D: gathers the uniforms into one constant buffer, gives
// textures their slots and semantics their locations, and records where everything went. Uniforms are declared one to
// a line, outside any condition. Throws for a declaration that it cannot place.
CompiledShader CompileShader(const NuvexaIF::gpu_gen_shader& inShader);

} // namespace shadertool
