// The input is a DDS file if it says so, else a shader container.
#include "GPUDevice/gpu_system.h"
#include "GPUDevice/library/gpu_container.h"
#include "fuzz/Fuzzer.h"
#include "platform/d3d11/ShaderBytecode.h"

namespace NuvexaIF {
namespace {

// Looks at all that a container holds, but spares the driver's compiler, which is not ours to test.
class InspectingSystem final : public gpu_system_base {
public:
    // The parameter block arrives const, so the index is built and printed on a local copy. The
    // decoded bytecode is dropped: decoding it is the whole test.
    bool CreateShaderBinary(const char*, const void* inBytecode, uint32_t inSize, gpu_shader_kind,
                            const gpu_param_block& inParams, uint32_t, uint32_t) override
    {
        gpu_param_block params = inParams;
        params.BuildIndex();
        params.Print();
        d3d11::DecodeShaderBytecode({static_cast<const std::byte*>(inBytecode), inSize});
        return true;
    }
    bool CreateMaterial(const char*, const char*, const char*) override { return true; }
    void PlatformHook() override {}
    void MakeCurrent(bool) override {}
    void Present() override {}
};

void ReadContainer(std::span<const std::byte> inBytes)
{
    // Declared before the library, which is given its address, so that it is destroyed after it.
    InspectingSystem system;
    const auto library = gpu_new<gpu_gen>();
    library->SetSystem(&system);
    library->ReadContainer(inBytes);
}

void ReadTexture(std::span<const std::byte> inBytes)
{
    // Started by the first DDS input and shared by all later ones. Its shader container is nothing
    // but the four-byte version word.
    static const auto system = [] {
        const uint32_t emptyContainer = kContainerVersion;
        auto started = gpu_new<gpu_system>();
        nuvexafuzz::Expect(
            started->Init({.fShaderBinaryData = &emptyContainer, .fShaderBinaryDataSize = sizeof emptyContainer},
                          {.fNoSwapChain = true}),
            "the device starts");
        return started;
    }();
    system->GetDevice()->CreateTextureFromDDS("Fuzzed", inBytes);
    // The device outlives this input, so what the input created is purged before the next one.
    system->GetDevice()->PurgeAllResources();
}

} // namespace
} // namespace NuvexaIF

int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // Three bytes decide: "DDS" and whatever follows is a texture, while "DD" or an empty input is
    // a container. The chosen reader gets the whole input, those bytes included.
    const bool texture = nuvexafuzz::AsText(inData, inSize).starts_with("DDS");
    (texture ? NuvexaIF::ReadTexture : NuvexaIF::ReadContainer)(std::as_bytes(std::span(inData, inSize)));
    return 0;
}
