#pragma once

#include "GPUDevice/library/gpu_gen.h"
#include "tools/shaders/CompiledShader.h"

namespace shadertool {

// Writes the format that GPUDevice/library/gpu_container.h describes.
class ContainerWriter {
public:
    ContainerWriter();

    void AddShader(const CompiledShader& inShader);
    void AddMaterials(std::string_view inText);
    void AddChunk(uint32_t inTag, std::string_view inBody);
    // Everything that the generator has read, which must have been for kSourceVersion.
    void AddLibrary(const NuvexaIF::gpu_gen& inLibrary);

    const std::string& GetBytes() const { return mBytes; }

private:
    std::string mBytes;
};

} // namespace shadertool
