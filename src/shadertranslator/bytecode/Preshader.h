#pragma once

#include "shadertranslator/bytecode/TokenReader.h"

namespace NuvexaIF::shader {

// Reads a "PRES" block, code included, into the context's preshader.
void ParsePreshader(TranslatorContext& ioContext, Bytes inBlock);

} // namespace NuvexaIF::shader
