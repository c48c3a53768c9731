#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// One output language. An operation that would write nothing is null.
struct ShaderProfile {
    const char* name;
    // Whether relative addressing must know the array that it falls in.
    bool needsConstantTable;

    // Receives the name that the caller gave, which may be an alias.
    void (*BeginProgram)(TranslatorContext&, std::string_view inProfileName);
    void (*EmitInstruction)(TranslatorContext&);
    void (*BeginPhase)(TranslatorContext&);
    void (*EndProgram)(TranslatorContext&);

    // Called in this order once all tokens are read.
    void (*DeclareRegister)(TranslatorContext&, const Register&);
    void (*DeclareArray)(TranslatorContext&, ConstantVariable&);
    void (*DeclareConstantArray)(TranslatorContext&, ConstantVariable&);
    void (*DeclareUniform)(TranslatorContext&, const RegisterEntry&);
    void (*DeclareSampler)(TranslatorContext&, const RegisterEntry&);
    void (*DeclareAttribute)(TranslatorContext&, const RegisterEntry&);
    void (*CompleteProgram)(TranslatorContext&);

    // The names under which the result lists things.
    Text (*RegisterVariableName)(const TranslatorContext&, Register);
    Text (*ConstantArrayVariableName)(const TranslatorContext&, const ConstantVariable&);
};

extern const ShaderProfile kD3DProfile;
extern const ShaderProfile kBytecodeProfile;
extern const ShaderProfile kGLSLProfile;
extern const ShaderProfile kARB1Profile;

void Call(auto inOperation, TranslatorContext& ioContext, auto&... ioArguments)
{
    if (inOperation)
        inOperation(ioContext, ioArguments...);
}

// How many uniforms of the type have been declared so far.
inline int& UniformCount(TranslatorContext& ioContext, DataType inType)
{
    return inType == DataType::kFloat     ? ioContext.floatUniformCount
           : inType == DataType::kInteger ? ioContext.integerUniformCount
                                          : ioContext.booleanUniformCount;
}

} // namespace NuvexaIF::shader
