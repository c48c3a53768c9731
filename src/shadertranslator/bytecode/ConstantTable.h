#pragma once

#include "shadertranslator/bytecode/TokenReader.h"

namespace NuvexaIF::shader {

// The symbols of a "CTAB" block, code included, which must be of that version. Empty when it is damaged.
std::span<const ShaderSymbol> ReadConstantTable(TranslatorContext& ioContext, Bytes inBlock, uint32_t inVersion);

// Reads the shader's own table, whose symbols become variables.
void ParseConstantTableComment(TranslatorContext& ioContext, Bytes inBlock);

} // namespace NuvexaIF::shader
