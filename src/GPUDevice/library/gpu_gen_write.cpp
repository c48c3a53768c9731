#include "GPUDevice/base/gpu_log.h"
#include "GPUDevice/library/gpu_gen.h"
#include "GPUDevice/library/gpu_gen_text.h"
#include "libs/core/Text.h"

#include <algorithm>
#include <fstream>

namespace NuvexaIF {
namespace {

using tovikcore::Concat;

// The shading language's version is not always that of the interface.
uint32_t LanguageVersion(uint32_t versionWord)
{
    switch (versionWord) {
    case kPlatformGL + 320:
        return 330;
    case kPlatformGL + 210:
        return 120;
    case kPlatformES + 200:
        return 100;
    default:
        return ShaderVersionOf(versionWord);
    }
}

} // namespace

bool gpu_gen::GenerateOne()
{
    Reset();
    if (!CreateShaders(CommonPath().c_str(), gpu_gen_pass::Shaders)) {
        GPU_ERROR("shader creation failed\n");
        return false;
    }
    // A file that cannot be written is loaded as it is.
    WriteShaders(PlatformPath().c_str());
    Reset();
    return LoadShadersRaw();
}

bool gpu_gen::GenerateAll()
{
    const uint32_t current = fVersion;
    bool succeeded = true;
    for (const uint32_t slot : fPlatformSlots) {
        if (slot == 0)
            break;
        if (slot != current)
            succeeded &= GeneratePlatform(slot);
    }
    succeeded &= GeneratePlatform(current);
    Reset();
    return succeeded;
}

bool gpu_gen::GeneratePlatform(uint32_t versionWord)
{
    SetPlatform(versionWord);
    if (!CreateShaders(CommonPath().c_str(), gpu_gen_pass::Shaders)) {
        GPU_ERROR("shader creation failed for %d\n", ShaderVersionOf(versionWord));
        return false;
    }
    const std::string path = PlatformPath();
    if (WriteShaders(path.c_str()))
        return true;
    GPU_INFO("shader write failed for %d\n", ShaderVersionOf(versionWord));
    return !IsWriteableFile(path.c_str());
}

bool gpu_gen::WriteShaders(const char* path) const
{
    if (!GetPlatformName())
        return false;
    if (!IsWriteableFile(path)) {
        GPU_INFO("skipped writing shader file %s. not a writeable file\n", path);
        return false;
    }

    std::string text;
    for (const auto& [name, shader] : fShaders) {
        text += Concat("[Shader", GetPlatformName(), "] name=", name.Text(),
                       " version=", ShaderVersionOf(shader.fVersion), "\n");
        if (PlatformOf(fVersion) != kPlatformDX)
            text += Concat("#version ", LanguageVersion(shader.fVersion), "\n");
        if (PlatformOf(fVersion) == kPlatformES)
            text += "precision highp float;\n";
        // Lets a compiler's messages point into this file.
        text += Concat("#line ", std::ranges::count(text, '\n') + 1, "\n", shader.fSource);
        if (!text.ends_with('\n'))
            text += '\n';
    }
    return WriteFile(path, text + fMaterialText);
}

bool gpu_gen::WriteFile(const char* path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (file.fail())
        GPU_ERROR("gpugpu_gen could not write filename %s\n", path);
    return !file.fail();
}

} // namespace NuvexaIF
