#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// What several profiles spell, or decide, alike.
namespace NuvexaIF::shader {

// "vs" or "ps".
const char* ShaderKind(const TranslatorContext& inContext);

// A dot and the letters that the swizzle selects for the mask's components.
Text ComponentsText(Mask inMask, Swizzle inSwizzle = {});
// The same for a destination, but empty for a scalar register or a full mask.
Text WriteMaskText(const TranslatorContext& inContext, Register inRegister, Mask inMask);

// The entry for the instruction's comparison: greater, equal, greater or equal, less, not equal, less or equal.
const char* ComparisonText(TranslatorContext& ioContext, const std::array<const char*, 6>& inTable);

// Six decimals without their trailing zeros where that reads back as the same float, else the shortest text that
// does. The host's locale has no say.
Text FloatText(float inValue);
// Four floats between commas, each with a point or an exponent. One that is not finite is an error.
Text FloatListText(TranslatorContext& ioContext, std::span<const uint32_t, 4> inBits);
Text IntegerListText(std::span<const uint32_t, 4> inBits);

Text AssemblyArrayName(const TranslatorContext& inContext, const ConstantVariable& inVariable);

// Each row of a matrix counts.
int CountSourcesRead(const Instruction& inInstruction);
// Whether the instruction reads the register that it writes.
bool ReadsItsDestination(const Instruction& inInstruction);

// The instruction's opcode, but MOVA for the MOV by which version 1 sets the address register.
Opcode GetArithmeticOpcode(const TranslatorContext& inContext);

// What these say is written with a later instruction or declaration, if at all.
bool WritesNoCode(Opcode inOpcode);
bool CompletesTextureMatrix(Opcode inOpcode);

// The entry for a 2D, cube or volume texture. Null for anything else.
const char* SamplerKindText(std::optional<SamplerKind> inKind, const std::array<const char*, 3>& inTable);

// Where the constant lies: in the array's own values if it has any, else among the uniforms.
int IndexInArray(const ConstantVariable& inArray, Register inConstant);

// Null when the table has no row for the key.
template <typename Key, size_t kRows>
const char* FindText(const std::pair<Key, const char*> (&inTable)[kRows], Key inKey)
{
    const auto* row = std::ranges::find(inTable, inKey, &std::pair<Key, const char*>::first);
    return row == std::end(inTable) ? nullptr : row->second;
}

// At a LABEL: how the subroutine has been called. One that nothing has called yet is left out of the output.
CallSite BeginSubroutine(TranslatorContext& ioContext);
// At a CALL or CALLNZ: the label, which must not have been left out.
Register GetCalledLabel(TranslatorContext& ioContext);
void ReportUndefinedLabel(TranslatorContext& ioContext, Register inLabel);

// The rows of the texture matrix that the instruction in hand completes. A 3x2 matrix has only the first two.
std::array<TextureMatrixRow, 3> GetTextureMatrix(const TranslatorContext& inContext);

} // namespace NuvexaIF::shader
