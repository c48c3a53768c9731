#pragma once

#include "GPUDevice/base/gpu_ref.h"
#include "GPUDevice/device/gpu_feature_level.h"
#include "GPUDevice/resources/gpu_shader_kind.h"

namespace NuvexaIF {

class gpu_param_block;
class gpu_shader;

// What the device and the shader library ask of the system that owns them. A null name counts as empty.
class gpu_system_interface : public gpu_ref {
public:
    virtual void PlatformHook() = 0;
    // Brackets every use of the layer, for platforms that need a current context.
    virtual void MakeCurrent(bool current) = 0;
    virtual void Present() = 0;
    virtual void GetSize(uint32_t* width, uint32_t* height) const = 0;

    virtual bool CreateShaderBinary(const char* name, const void* bytecode, uint32_t size, gpu_shader_kind kind,
                                    const gpu_param_block& params, uint32_t word1, uint32_t word2) = 0;
    virtual bool CreateShader(const char* name, const char* source, gpu_shader_kind kind, gpu_feature_level level) = 0;
    // Makes a program and a material of that name.
    virtual bool CreateMaterial(const char* name, const char* vertexShader, const char* pixelShader) = 0;
    virtual gpu_shader* GetShader(const char* name) const = 0;
    virtual gpu_feature_level GetFeatureLevelFromShaderVersion(uint32_t version) const = 0;
};

} // namespace NuvexaIF
