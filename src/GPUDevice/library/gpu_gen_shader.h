#pragma once

#include "GPUDevice/library/gpu_gen_fragment.h"
#include "GPUDevice/resources/gpu_shader_kind.h"

#include <optional>

namespace NuvexaIF {

// One line of a [Param] section.
struct gpu_gen_var {
    std::string fQualifier;
    std::string fType;
    std::string fName;
    std::string fSemantic; // of an input or output
    bool fIsSystemValue = false;
};

struct gpu_gen_vars {
    std::vector<gpu_gen_var> fInputs;
    std::vector<gpu_gen_var> fOutputs;
    std::vector<gpu_gen_var> fUniforms;
    std::vector<gpu_gen_var> fSamplers;
};

// The source of one shader for one platform.
class gpu_gen_shader {
public:
    // The name's second-to-last character tells the kind, as in "QuadVS". Anything unknown is a pixel shader.
    gpu_gen_shader(const gpu_tag& name, uint32_t versionWord);

    // Wraps the source's code in an entry point that takes `inputs` and fills `outputs`.
    void GenerateSource(const gpu_gen_fragment& source);
    // Lines that make no variable are logged and skipped.
    gpu_gen_vars CreateShaderVars(const gpu_gen_fragment& source) const;
    // What the platform calls the input or output of that name, if this kind of shader has one.
    std::optional<std::string> GetSemantic(std::string_view name, bool output, bool& systemValue) const;

    gpu_tag fName;
    gpu_shader_kind fKind;
    uint32_t fVersion; // a version word
    std::string fSource;

private:
    bool IsDirect3D() const;
    // OpenGL from 3.2 on, which has "in" and "out" in place of "attribute" and "varying".
    bool IsModernGL() const;

    std::string DeclareUniforms(const gpu_gen_vars& vars) const;
    std::string DeclareGlobals(const std::vector<gpu_gen_var>& vars, bool output) const;
    std::string DeclareStruct(const char* name, const std::vector<gpu_gen_var>& members) const;
    std::string GlobalName(const gpu_gen_var& var, bool output) const;
    std::string MainWrapper(const gpu_gen_vars& vars) const;
    const char* EntryPoint() const;
};

} // namespace NuvexaIF
