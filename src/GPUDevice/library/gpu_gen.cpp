#include "GPUDevice/library/gpu_gen.h"

#include "GPUDevice/base/gpu_log.h"
#include "GPUDevice/gpu_system_interface.h"

#include <algorithm>

namespace NuvexaIF {

void gpu_gen::SetDirs(const char* commonFolder, const char* platformFolder)
{
    fCommonFolder = commonFolder;
    fPlatformFolder = platformFolder;
}

void gpu_gen::ApplyOptions(const GenOptions& options)
{
    fGroup = options.fShaderGroup;
    SetPlatformSlots(options.fVersion, options.fShaderPlatforms.data(), options.fNumShaderPlatforms);
    const auto* const data = static_cast<const std::byte*>(options.fShaderBinaryData);
    fBinaryData.assign(data, data + (data ? options.fShaderBinaryDataSize : 0));
    fNoPreprocess = options.fNoPreprocess;
    fNoStripComments = options.fNoStripComments;
}

void gpu_gen::SetPlatform(uint32_t versionWord)
{
    Reset();
    fVersion = versionWord;
}

void gpu_gen::SetPlatformSlots(uint32_t versionWord, const uint32_t* words, uint32_t count)
{
    SetPlatform(versionWord);
    gpu_assert(count <= GenOptions::kMaxPlatforms, "not enough platform slots\n");
    fPlatformSlots.assign(words, words + std::min(count, GenOptions::kMaxPlatforms));
}

const char* gpu_gen::GetPlatformName() const
{
    switch (PlatformOf(fVersion)) {
    case kPlatformES:
        return "ES";
    case kPlatformGL:
        return "GL";
    case kPlatformDX:
        return "DX";
    default:
        return nullptr;
    }
}

std::string gpu_gen::PlatformPath() const
{
    const char* const platform = GetPlatformName();
    return platform ? fPlatformFolder + fGroup + "Shaders" + platform + ".glsl" : "";
}

std::string gpu_gen::BinaryPath() const
{
    return PlatformOf(fVersion) == kPlatformDX ? fPlatformFolder + fGroup + "ShadersDX.bin" : "";
}

void gpu_gen::Reset()
{
    fFragments.clear();
    fShaders.clear();
    fMaterialText.clear();
    fIncludes.clear();
}

const gpu_gen_fragment* gpu_gen::FindFragment(const gpu_tag& name) const
{
    const auto found = fFragments.find(name);
    return found == fFragments.end() ? nullptr : &found->second;
}

const gpu_gen_shader* gpu_gen::FindShader(const gpu_tag& name) const
{
    const auto found = fShaders.find(name);
    return found == fShaders.end() ? nullptr : &found->second;
}

bool gpu_gen::Load(gpu_run_type runType)
{
    switch (runType) {
        using enum gpu_run_type;
    case Auto:
        return Load(fVersion & kPlatformDX ? LoadBinary : LoadRaw);
    case LoadRaw:
        Reset();
        return LoadShadersRaw();
    case LoadBinary:
        Reset();
        if (LoadShadersBinary(BinaryPath().c_str()))
            return true;
        GPU_ERROR("shader creation failed\n");
        return false;
    case GenerateOne:
        return this->GenerateOne();
    case GenerateAll:
        return this->GenerateAll();
    case GenerateAllAndLoad:
        return this->GenerateAll() && LoadShadersRaw();
    }
    return true;
}

bool gpu_gen::LoadShadersRaw()
{
    const std::string path = PlatformPath();
    if (!CreateShaders(path.c_str(), gpu_gen_pass::Shaders)) {
        GPU_ERROR("shader creation failed\n");
        return false;
    }
    if (CompileShaders() != 0) {
        GPU_ERROR("shader compile failed\n");
        return false;
    }
    GPU_PRINT("all shaders compiled successfully\n");
    if (!CreateShaders(path.c_str(), gpu_gen_pass::Materials)) {
        GPU_ERROR("material/program creation failed\n");
        return false;
    }
    return true;
}

uint32_t gpu_gen::CompileShaders()
{
    if (fShaders.empty())
        GPU_INFO("no shaders fed to compile\n");

    uint32_t failures = 0;
    for (const auto& [name, shader] : fShaders) {
        const gpu_feature_level level = fSystem->GetFeatureLevelFromShaderVersion(ShaderVersionOf(shader.fVersion));
        if (!fSystem->CreateShader(name.Text(), shader.fSource.c_str(), shader.fKind, level)) {
            GPU_INFO("failed to compile shader %s\n", name.Text());
            ++failures;
        }
    }
    return failures;
}

} // namespace NuvexaIF
