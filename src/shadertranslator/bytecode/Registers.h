#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

RegisterEntry* FindRegister(const RegisterList& inList, Register inRegister);
// Null when the memory is refused. The answer lasts until the list next grows.
RegisterEntry* FindOrAddRegister(TranslatorContext& ioContext, RegisterList& ioList, Register inRegister);

// Notes that the shader reads or writes the register.
RegisterEntry* UseRegister(TranslatorContext& ioContext, Register inRegister);

void AddAttribute(TranslatorContext& ioContext, Register inRegister, Usage inUsage, int inUsageIndex,
                  uint32_t inModifiers = 0);
// The caller's sampler map overrides the kind.
void AddSampler(TranslatorContext& ioContext, int inNumber, SamplerKind inKind, bool inBumpEnvironment = false);
// None for a sampler that was never declared.
std::optional<SamplerKind> FindSamplerKind(const TranslatorContext& inContext, int inNumber);

// A scalar register never takes a write mask or a swizzle.
bool IsScalarRegister(const TranslatorContext& inContext, Register inRegister);
bool IsOutputRegister(RegisterType inType);
bool IsConstantRegister(RegisterType inType);
// Of a constant register.
DataType GetDataType(RegisterType inType);

// As in assembly text: "r0", "oPos". Empty for a register that does not exist.
Text RegisterName(const TranslatorContext& inContext, Register inRegister);

} // namespace NuvexaIF::shader
