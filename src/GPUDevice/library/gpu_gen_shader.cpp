#include "GPUDevice/library/gpu_gen_shader.h"

#include "GPUDevice/base/gpu_log.h"
#include "GPUDevice/library/gpu_gen_options.h"
#include "GPUDevice/library/gpu_gen_text.h"
#include "libs/core/Text.h"

namespace NuvexaIF {
namespace {

using tovikcore::Concat;

// Both are indexed by gpu_shader_kind.
constexpr std::string_view kKindLetters = "PVCGHT";
constexpr const char* kEntryPoints[] = {"MainPS", "MainVS", "MainCS", "MainGS", "MainHS", "MainTS"};

gpu_shader_kind KindFromName(std::string_view name)
{
    const size_t index = name.size() < 2 ? std::string_view::npos : kKindLetters.find(name[name.size() - 2]);
    return index == std::string_view::npos ? gpu_shader_kind::Pixel : static_cast<gpu_shader_kind>(index);
}

// Null for a type that is no sampler.
const char* TextureTypeDX(std::string_view type)
{
    return type == "sampler2D"     ? "Texture2D"
           : type == "sampler3D"   ? "Texture3D"
           : type == "samplerCube" ? "TextureCube"
                                   : nullptr;
}

} // namespace

gpu_gen_shader::gpu_gen_shader(const gpu_tag& name, uint32_t versionWord)
    : fName(name), fKind(KindFromName(name.Text())), fVersion(versionWord)
{}

bool gpu_gen_shader::IsDirect3D() const
{
    return PlatformOf(fVersion) == kPlatformDX;
}

bool gpu_gen_shader::IsModernGL() const
{
    return PlatformOf(fVersion) == kPlatformGL && ShaderVersionOf(fVersion) >= 320;
}

const char* gpu_gen_shader::EntryPoint() const
{
    return kEntryPoints[static_cast<size_t>(fKind)];
}

gpu_gen_vars gpu_gen_shader::CreateShaderVars(const gpu_gen_fragment& source) const
{
    gpu_gen_vars vars;
    for (std::string_view text = source.fParams; !text.empty();) {
        std::string_view line = TakeLine(text);
        if (line.find(';') == std::string_view::npos)
            continue;
        line = line.substr(0, line.find(';'));

        gpu_gen_var var;
        var.fQualifier = TakeWord(line);
        var.fType = TakeWord(line);
        var.fName = TakeWord(line);
        if (var.fType == "sampler1D")
            var.fType = "sampler2D";

        if (var.fQualifier == "uniform") {
            (TextureTypeDX(var.fType) ? vars.fSamplers : vars.fUniforms).push_back(var);
            continue;
        }
        const bool output = var.fQualifier == "out";
        const auto semantic = GetSemantic(var.fName, output, var.fIsSystemValue);
        if (semantic && (output || var.fQualifier == "in")) {
            var.fSemantic = *semantic;
            (output ? vars.fOutputs : vars.fInputs).push_back(var);
        } else {
            GPU_INFO("invalid var name %s\n", var.fName.c_str());
        }
    }
    return vars;
}

void gpu_gen_shader::GenerateSource(const gpu_gen_fragment& source)
{
    const gpu_gen_vars vars = CreateShaderVars(source);
    fSource = source.fReferences + source.fHeader + DeclareUniforms(vars);
    fSource += DeclareGlobals(vars.fInputs, false) + "\n" + DeclareGlobals(vars.fOutputs, true) + "\n";

    // A struct may not be empty.
    const gpu_gen_var dummy = {"in", "vec4", "dummy", "SV_Position", true};
    fSource += DeclareStruct("Inputs", vars.fInputs.empty() ? std::vector{dummy} : vars.fInputs);
    fSource += DeclareStruct("Outputs", vars.fOutputs);

    fSource += Concat(source.fFunctions, "void ", EntryPoint(), "(in Inputs inputs, out Outputs outputs)\n{\n",
                      source.fCode, "}\n");
    if (!IsDirect3D())
        fSource += MainWrapper(vars);
}

std::string gpu_gen_shader::DeclareUniforms(const gpu_gen_vars& vars) const
{
    const auto plain = [](const gpu_gen_var& var) {
        return Concat(var.fQualifier, " ", var.fType, " ", var.fName, ";\n");
    };

    std::string uniforms;
    for (const gpu_gen_var& var : vars.fUniforms)
        uniforms += IsDirect3D() ? Concat("\t", var.fType, " ", var.fName, ";\n") : plain(var);
    if (!uniforms.empty())
        uniforms = IsDirect3D() ? "cbuffer params\n{\n" + uniforms + "}\n\n" : uniforms + "\n";

    std::string samplers;
    for (const gpu_gen_var& var : vars.fSamplers) {
        if (IsDirect3D()) {
            samplers += Concat(var.fQualifier, " SamplerState ", var.fName, "Sampler;\n");
            samplers += Concat(var.fQualifier, " ", TextureTypeDX(var.fType), " ", var.fName, ";\n");
        } else {
            samplers += plain(var);
        }
    }
    return samplers.empty() ? uniforms : uniforms + samplers + "\n";
}

// Vertex inputs get a suffix, because an output usually has the same name.
std::string gpu_gen_shader::GlobalName(const gpu_gen_var& var, bool output) const
{
    if (var.fIsSystemValue)
        return var.fSemantic;
    return fKind == gpu_shader_kind::Vertex && !output ? var.fName + "_" : var.fName;
}

std::string gpu_gen_shader::DeclareGlobals(const std::vector<gpu_gen_var>& vars, bool output) const
{
    if (IsDirect3D())
        return {};

    const bool isVertex = fKind == gpu_shader_kind::Vertex;
    std::string text;
    for (const gpu_gen_var& var : vars) {
        if (var.fIsSystemValue)
            continue;
        const std::string declarator = Concat(" ", var.fType, " ", GlobalName(var, output), ";");
        if (!IsModernGL())
            text += Concat(isVertex && !output ? "attribute" : "varying", declarator, " // ", var.fSemantic, "\n");
        else if (isVertex != output)
            text += Concat("layout(location=", var.fSemantic, ") ", var.fQualifier, declarator, "\n");
        else
            text += Concat(var.fQualifier, declarator, " // ", var.fSemantic, "\n");
    }
    return text;
}

std::string gpu_gen_shader::DeclareStruct(const char* name, const std::vector<gpu_gen_var>& members) const
{
    std::string text = Concat("struct ", name, "\n{\n");
    for (const gpu_gen_var& var : members)
        text += Concat("\t", var.fType, " ", var.fName, IsDirect3D() ? " : " + var.fSemantic : "", ";\n");
    return text + "};\n\n";
}

std::string gpu_gen_shader::MainWrapper(const gpu_gen_vars& vars) const
{
    std::string text = "void main()\n{\n\tInputs  inputs;\n\tOutputs outputs;\n";
    for (const gpu_gen_var& var : vars.fInputs)
        text += Concat("\tinputs.", var.fName, " = ", GlobalName(var, false), ";\n");
    text += Concat("\t", EntryPoint(), "(inputs, outputs);\n");
    for (const gpu_gen_var& var : vars.fOutputs)
        text += Concat("\t", GlobalName(var, true), " = outputs.", var.fName, ";\n");
    return text + "}\n";
}

} // namespace NuvexaIF
