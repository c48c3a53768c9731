#include "GPUDevice/library/gpu_gen_options.h"

#include "GPUDevice/base/gpu_log.h"

#include <algorithm>

namespace NuvexaIF {

void PrintGenOptions(const GenOptions& options)
{
    const auto printNumber = [](const char* name, uint32_t value) { GPU_PRINT(" %s = %d\n", name, value); };
    GPU_PRINT("GenOptions\n");
    printNumber("fRunType", static_cast<uint32_t>(options.fRunType));
    GPU_PRINT(" %s = %s\n", "fShaderDir", options.fShaderDir);
    GPU_PRINT(" %s = %s\n", "fShaderGroup", options.fShaderGroup);
    printNumber("fShaderBinaryDataSize", options.fShaderBinaryDataSize);
    printNumber("version", ShaderVersionOf(options.fVersion));
    printNumber("fNumShaderPlatforms", options.fNumShaderPlatforms);
    for (uint32_t i = 0; i < std::min(options.fNumShaderPlatforms, GenOptions::kMaxPlatforms); ++i)
        printNumber("version", ShaderVersionOf(options.fShaderPlatforms[i]));
    printNumber("fNoPreprocess", options.fNoPreprocess);
    printNumber("fNoStripComments", options.fNoStripComments);
}

} // namespace NuvexaIF
