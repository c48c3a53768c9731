#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"

namespace NuvexaIF::shader::preprocessor {

// Reads the open frames to their end. The tokens go to the output, a statement to a line, and the errors to their list.
void WriteTokens(PreprocessorContext& ioContext);

} // namespace NuvexaIF::shader::preprocessor
