#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/ShaderProfile.h"

// Validates and describes a shader, and gives its own tokens as the output.
namespace NuvexaIF::shader {
namespace {

void BeginProgram(TranslatorContext& ioContext, std::string_view)
{
    AppendBuffer(*ioContext.sections[static_cast<size_t>(Section::kBody)],
                 {reinterpret_cast<const char*>(ioContext.stream.data()), ioContext.stream.size()});
}

} // namespace

constinit const ShaderProfile kBytecodeProfile{
    .name = "bytecode",
    .BeginProgram = BeginProgram,
    .RegisterVariableName = RegisterName,
    .ConstantArrayVariableName = AssemblyArrayName,
};

} // namespace NuvexaIF::shader
