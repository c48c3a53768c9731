#include "GPUDevice/gpu_system_base.h"

#include "libs/core/ScopeExit.h"

namespace NuvexaIF {

gpu_system_base::~gpu_system_base()
{
    ReleaseParts();
}

void gpu_system_base::GetSize(uint32_t* width, uint32_t* height) const
{
    *width = fWidth;
    *height = fHeight;
}

void gpu_system_base::SetSize(uint32_t width, uint32_t height)
{
    fWidth = width;
    fHeight = height;
}

bool gpu_system_base::CreateShaderBinary(const char* name, const void* bytecode, uint32_t size, gpu_shader_kind kind,
                                         const gpu_param_block& params, uint32_t word1, uint32_t word2)
{
    return fDevice->CreateShaderBinary(name, bytecode, size, kind, params, word1, word2) != nullptr;
}

bool gpu_system_base::CreateShader(const char* name, const char* source, gpu_shader_kind kind, gpu_feature_level level)
{
    return fDevice->CreateShader(name, source, kind, level) != nullptr;
}

bool gpu_system_base::CreateMaterial(const char* name, const char* vertexShader, const char* pixelShader)
{
    gpu_program* const program = fDevice->CreateProgram(name, GetShader(vertexShader), GetShader(pixelShader));
    return fDevice->CreateMaterial(name, program) != nullptr;
}

gpu_shader* gpu_system_base::GetShader(const char* name) const
{
    return fDevice->GetShader(name);
}

gpu_feature_level gpu_system_base::GetFeatureLevelFromShaderVersion(uint32_t version) const
{
    return gpu_device::GetFeatureLevelFromShaderVersion(version);
}

void gpu_system_base::Shutdown()
{
    MakeCurrent(true);
    const tovikcore::ScopeExit leave([this] { MakeCurrent(false); });
    ReleaseParts();
}

void gpu_system_base::ReleaseParts()
{
    fGen = nullptr;
    if (fContext)
        fContext->Teardown();
    if (fDevice) {
        fDevice->SetContext(nullptr);
        fDevice->SetSystem(nullptr);
        fDevice->Cleanup();
    }
    fContext = nullptr;
    fDevice = nullptr;
}

} // namespace NuvexaIF
