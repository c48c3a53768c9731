#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// Sorts the defined constants by register, and makes a variable of each run of two or more floats. Only the first
// call does anything.
void DetermineConstantArrays(TranslatorContext& ioContext);

enum class VariableFilter { kAny, kUsed };

// The newest variable that holds the float constant, or null.
ConstantVariable* FindFloatVariable(const TranslatorContext& inContext, int inNumber, VariableFilter inFilter);

} // namespace NuvexaIF::shader
