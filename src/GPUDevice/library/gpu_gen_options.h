#pragma once

#include <array>
#include <cstdint>

namespace NuvexaIF {

// A version word is one of these plus a shader version such as 930.
enum gpu_platform : uint32_t {
    kPlatformES = 0x10000,
    kPlatformGL = 0x20000,
    kPlatformDX = 0x40000,
    kPlatformMask = kPlatformES | kPlatformGL | kPlatformDX,
};

inline constexpr uint32_t kDefaultVersionWord = kPlatformDX + 930;

constexpr uint32_t PlatformOf(uint32_t versionWord)
{
    return versionWord & kPlatformMask;
}

constexpr uint32_t ShaderVersionOf(uint32_t versionWord)
{
    return versionWord & ~kPlatformMask;
}

// Any higher value does nothing, successfully.
enum class gpu_run_type : uint32_t {
    LoadRaw,            // compile the platform's source file
    GenerateOne,        // write it from the common file first
    GenerateAll,        // only write, for every platform listed
    GenerateAllAndLoad, // then compile the current platform's
    LoadBinary,         // load the container
    Auto,               // LoadBinary for Direct3D, else LoadRaw
};

// Where the shader library is and what to do with it.
struct GenOptions {
    static constexpr uint32_t kMaxPlatforms = 8;

    gpu_run_type fRunType = gpu_run_type::Auto;
    const char* fShaderDir = "";             // a prefix, so it ends with a separator
    const char* fShaderGroup = "";           // a prefix of each file name
    const void* fShaderBinaryData = nullptr; // the container, in place of its file
    uint32_t fShaderBinaryDataSize = 0;
    uint32_t fVersion = kDefaultVersionWord;
    std::array<uint32_t, kMaxPlatforms> fShaderPlatforms = {}; // further version words to generate for
    uint32_t fNumShaderPlatforms = 0;
    bool fNoPreprocess = false;
    bool fNoStripComments = false;
};

void PrintGenOptions(const GenOptions& options);

} // namespace NuvexaIF
