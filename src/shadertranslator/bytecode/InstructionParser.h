#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// Reads, validates and emits the instruction at the cursor, which it leaves where it is. Answers how many tokens the
// instruction takes, or 0 when the token is none.
size_t ParseInstructionToken(TranslatorContext& ioContext);

} // namespace NuvexaIF::shader
