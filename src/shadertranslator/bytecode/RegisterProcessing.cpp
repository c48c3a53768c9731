/*
 * Turns the registers that parsing collected into declarations made through the profile's
 * callbacks. Used registers that the shader didn't define are first sorted into attributes and
 * uniforms or declared directly, and only then are arrays, uniforms, samplers and attributes
 * declared, in that order. The used list is sorted by number and then type, so the outcome does
 * not depend on the order in which the shader used its registers.
 */
#include "shadertranslator/bytecode/RegisterProcessing.h"

#include "shadertranslator/bytecode/ConstantArrays.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/ShaderProfile.h"

namespace NuvexaIF::shader {
namespace {

using enum RegisterType;

// For a register that the shader neither defines nor declares. False when there is no point in going on.
bool ProcessUndefinedRegister(TranslatorContext& ioContext, Register inRegister)
{
    const RegisterType type = inRegister.type;
    // The usage follows from the register's number: texture register 2 becomes texture coordinate
    // 2.
    if (type == kTexture && IsPixelShader(ioContext) && IsAtLeast(ioContext, 1, 4)) {
        AddAttribute(ioContext, inRegister, Usage::kTexCoord, inRegister.number);
    } else if (type == kTemporary || type == kAddress || type == kLoopCounter || type == kLabel || type == kPredicate) {
        Call(ioContext.profile->DeclareRegister, ioContext, inRegister);
    } else if (IsConstantRegister(type)) {
        Append(ioContext.workPool, ioContext.uniforms, {inRegister});
    } else if (type == kInput && IsPixelShader(ioContext) && !IsAtLeast(ioContext, 2, 0)) {
        AddAttribute(ioContext, inRegister, Usage::kColor, inRegister.number);
    } else if (IsOutputRegister(type)) {
        // This is the one case that stops all further processing; the unknown register below is
        // reported, but the walk goes on.
        if (!Require(ioContext, IsPixelShader(ioContext) || !IsAtLeast(ioContext, 3, 0),
                     "vs_3 can't use output registers without declaring them first."))
            return false;
        AddAttribute(ioContext, inRegister, Usage::kUnknown, 0);
    } else {
        AddTranslatorError(ioContext, "BUG: we used a register we don't know how to define.");
    }
    return true;
}

void DeclareVariables(TranslatorContext& ioContext)
{
    for (size_t i = ioContext.variables.count; i-- > 0;) {
        ConstantVariable& variable = ioContext.variables.storage[i];
        if (!variable.used)
            continue;
        // An array with a firstConstant is declared separately and adds nothing to
        // floatUniformCount.
        if (variable.firstConstant) {
            Call(ioContext.profile->DeclareConstantArray, ioContext, variable);
        } else {
            Call(ioContext.profile->DeclareArray, ioContext, variable);
            ioContext.floatUniformCount += variable.count;
        }
    }
}

void DeclareUniforms(TranslatorContext& ioContext)
{
    for (RegisterEntry& uniform : ioContext.uniforms) {
        // DeclareVariables has already counted every register of a used array. With an array of
        // four, a use of one of its constants therefore adds nothing more, and only constants
        // outside arrays raise the count.
        if (uniform.reg.type == kConstant)
            uniform.array = FindFloatVariable(ioContext, uniform.reg.number, VariableFilter::kUsed);
        Call(ioContext.profile->DeclareUniform, ioContext, uniform);
        if (!uniform.array)
            ++UniformCount(ioContext, GetDataType(uniform.reg.type));
    }
}

} // namespace

void ProcessRegisters(TranslatorContext& ioContext)
{
    DetermineConstantArrays(ioContext);
    for (const RegisterEntry& used : ioContext.usedRegisters) {
        // A register in definedRegisters needs no sorting and is passed over.
        if (!FindRegister(ioContext.definedRegisters, used.reg) && !ProcessUndefinedRegister(ioContext, used.reg))
            return;
    }
    DeclareVariables(ioContext);
    DeclareUniforms(ioContext);
    for (const RegisterEntry& sampler : ioContext.samplers)
        Call(ioContext.profile->DeclareSampler, ioContext, sampler);
    for (const RegisterEntry& attribute : ioContext.attributes)
        Call(ioContext.profile->DeclareAttribute, ioContext, attribute);
}

} // namespace NuvexaIF::shader
