#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"

namespace NuvexaIF::shader::preprocessor {

// Reads the rest of an #if or #elif line. None, after an error, when it is invalid.
std::optional<int32_t> EvaluateExpression(PreprocessorContext& ioContext);

} // namespace NuvexaIF::shader::preprocessor
