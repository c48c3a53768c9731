#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"

namespace NuvexaIF::shader::preprocessor {

// The current frame's next token, in a place where macros are expanded.
Token ReadExpandableToken(PreprocessorContext& ioContext);

// When the identifier that was just read begins the use of a macro, opens a frame for what that stands for. Answers
// whether the identifier is dealt with, which it also is after a faulty call.
bool ExpandMacro(PreprocessorContext& ioContext, std::string_view inName);

} // namespace NuvexaIF::shader::preprocessor
