#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// Shared by all calls, and never freed.
extern const ShaderParseResult kOutOfMemoryResult;

// Moves what the context has found into a result that outlives it.
const ShaderParseResult* BuildParseResult(TranslatorContext& ioContext);

} // namespace NuvexaIF::shader
