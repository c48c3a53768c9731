#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"

namespace NuvexaIF::shader::preprocessor {

// The next token of the output, with directives obeyed and macros expanded: a line end only after a #pragma, an error
// token for a pending error, and the end only once all frames have ended. Its text lasts until the next call.
Token NextOutputToken(PreprocessorContext& ioContext);

} // namespace NuvexaIF::shader::preprocessor
