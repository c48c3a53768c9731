#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader::glsl {

// Each writes the instruction in hand if it is of its kind, and answers whether it is.
bool EmitArithmetic(TranslatorContext& ioContext);
bool EmitFlowControl(TranslatorContext& ioContext);
bool EmitTextureOperation(TranslatorContext& ioContext);

// Ends main() or a subroutine.
void CloseFunction(TranslatorContext& ioContext);

// The first two sources under the mask, compared as the instruction's controls say.
Text Comparison(TranslatorContext& ioContext, Mask inMask);

} // namespace NuvexaIF::shader::glsl
