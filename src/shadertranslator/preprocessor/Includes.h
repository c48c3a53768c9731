#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"

namespace NuvexaIF::shader::preprocessor {

// Reads the rest of the directive, and opens a frame for the file.
void HandleInclude(PreprocessorContext& ioContext);

} // namespace NuvexaIF::shader::preprocessor
