#pragma once

#include "GPUDevice/base/gpu_tags.h"

namespace NuvexaIF {

enum class gpu_fragment_kind : uint32_t {
    None,
    Source,         // a shader written once for all platforms
    PlatformShader, // a finished shader for one platform, all of it in fCode
    Fragment,       // text that sources refer to
};

// The texts that one section of a library file has collected.
struct gpu_gen_fragment {
    void Append(const gpu_gen_fragment& other)
    {
        fReferences += std::string("// frag: ") + other.fName.Text() + "\n";
        fParams += other.fParams;
        fHeader += other.fHeader;
        fFunctions += other.fFunctions;
        fCode += other.fCode;
    }

    gpu_tag fName;
    gpu_fragment_kind fKind = gpu_fragment_kind::None;
    std::string fReferences;
    std::string fParams;
    std::string fHeader;
    std::string fFunctions;
    std::string fCode;
};

} // namespace NuvexaIF
