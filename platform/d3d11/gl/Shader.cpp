#include "platform/d3d11/gl/Shader.h"

#include "libs/core/Trace.h"
#include "platform/d3d11/ShaderBytecode.h"

namespace d3d11 {
namespace {

// Indexed by ShaderStage.
constexpr GLenum kShaderTypes[] = {GL_FRAGMENT_SHADER, GL_VERTEX_SHADER, GL_COMPUTE_SHADER};

std::string GetBuildLog(GLuint inProgram)
{
    char log[4096] = "";
    glGetProgramInfoLog(inProgram, sizeof log, nullptr, log);
    return log;
}

} // namespace

ComPtr<Shader> Shader::Create(const SharedContext& inContext, ShaderStage inStage,
                              std::span<const std::byte> inBytecode)
{
    const auto bytecode = DecodeShaderBytecode(inBytecode);
    if (!bytecode || bytecode->stage != inStage)
        return nullptr;

    inContext->MakeCurrent();
    const char* const source = bytecode->source.c_str();
    GLName program(inContext, glCreateShaderProgramv(At(kShaderTypes, inStage), 1, &source),
                   [](GLuint inName) { glDeleteProgram(inName); });
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        TOVIK_TRACE("GPUDevice", 5, "The driver refused a shader: ", GetBuildLog(program));
        return nullptr;
    }
    return ComPtr<Shader>(new Shader(inStage, std::move(program)));
}

} // namespace d3d11
