#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// Once all tokens are read: sorts the registers that were used into uniforms, inputs and outputs, and has the profile
// declare them.
void ProcessRegisters(TranslatorContext& ioContext);

} // namespace NuvexaIF::shader
