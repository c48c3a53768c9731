#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"

namespace NuvexaIF::shader::preprocessor {

// Whether the text that is being read is dropped.
bool IsSkipping(const PreprocessorContext& inContext);

// Reads the rest of the directive if it is one of #if and its kin, and answers whether it is.
bool HandleConditional(PreprocessorContext& ioContext, int32_t inDirective);

} // namespace NuvexaIF::shader::preprocessor
