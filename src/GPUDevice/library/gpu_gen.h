#pragma once

#include "GPUDevice/base/gpu_reader.h"
#include "GPUDevice/base/gpu_ref.h"
#include "GPUDevice/library/gpu_gen_options.h"
#include "GPUDevice/library/gpu_gen_shader.h"

#include <filesystem>

namespace NuvexaIF {

class gpu_system_interface;

// A library file is read twice, because materials can be made only from shaders that exist.
enum class gpu_gen_pass : uint32_t { Shaders, Materials };

// The shader library. It loads shaders and materials into a system from the binary container, and writes each
// platform's source file from the common one. Every failure is logged and answered with false.
class gpu_gen : public gpu_ref {
public:
    // Set-up: gpu_gen.cpp

    // Not owned. Generating needs none.
    void SetSystem(gpu_system_interface* system) { fSystem = system; }
    void SetDirs(const char* commonFolder, const char* platformFolder);
    void ApplyOptions(const GenOptions& options);
    // Also resets, so that the maps hold only one platform's texts.
    void SetPlatform(uint32_t versionWord);
    // Keeps at most GenOptions::kMaxPlatforms of the words.
    void SetPlatformSlots(uint32_t versionWord, const uint32_t* words, uint32_t count);
    // "ES", "GL", "DX" or null.
    const char* GetPlatformName() const;
    // Also forgets the included files.
    void Reset();
    // Kept from the options; generation does not depend on them.
    bool GetNoPreprocess() const { return fNoPreprocess; }
    bool GetNoStripComments() const { return fNoStripComments; }

    bool Load(gpu_run_type runType);
    bool LoadShadersRaw();
    // Answers the number of failures.
    uint32_t CompileShaders();

    // Writing: gpu_gen_write.cpp

    bool GenerateOne();
    // Leaves a platform's file alone when it is read-only, which is no failure, or when its sources cannot be read.
    bool GenerateAll();
    bool WriteShaders(const char* path) const;
    static bool WriteFile(const char* path, const std::string& text);

    // Library text: gpu_gen_sections.cpp

    bool CreateShaders(const char* path, gpu_gen_pass pass);
    // The path only tells where included files are.
    bool CreateShadersInternal(const char* path, std::string_view text, gpu_gen_pass pass);

    const gpu_gen_fragment* FindFragment(const gpu_tag& name) const;
    const gpu_gen_shader* FindShader(const gpu_tag& name) const;
    const std::map<gpu_tag, gpu_gen_shader>& GetShaders() const { return fShaders; }
    const std::string& GetMaterialText() const { return fMaterialText; }
    // The names that the include sections gave, in the order read.
    const std::vector<gpu_tag>& GetIncludes() const { return fIncludes; }

    // The container, which is not trusted: gpu_gen_binary.cpp

    // Reads the options' data if there is any, else the file.
    bool LoadShadersBinary(const char* path);
    // What was made before a bad chunk stays in the system.
    bool ReadContainer(std::span<const std::byte> container);
    bool ReadShaderBinary(gpu_reader& reader);

private:
    class section_parser;

    std::string CommonPath() const { return fCommonFolder + fGroup + "Shaders.glsl"; }
    // Empty without a platform.
    std::string PlatformPath() const;
    std::string BinaryPath() const;
    bool GeneratePlatform(uint32_t versionWord);
    bool ReadMaterials(gpu_reader& reader);

    std::map<gpu_tag, gpu_gen_fragment> fFragments;
    std::map<gpu_tag, gpu_gen_shader> fShaders;
    std::string fMaterialText;
    std::vector<gpu_tag> fIncludes;
    std::vector<std::filesystem::path> fOpenFiles; // the chain of includes that is being read

    uint32_t fVersion = kDefaultVersionWord;
    std::vector<uint32_t> fPlatformSlots;
    std::string fCommonFolder;
    std::string fPlatformFolder;
    std::string fGroup;
    std::vector<std::byte> fBinaryData;
    bool fNoPreprocess = false;
    bool fNoStripComments = false;
    gpu_system_interface* fSystem = nullptr;
};

} // namespace NuvexaIF
