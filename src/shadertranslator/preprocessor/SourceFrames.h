#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"

// The stack of texts that are being read. A text whose frame cannot be opened is closed at once.
namespace NuvexaIF::shader::preprocessor {

// The name is the cache's, or null.
void OpenFileFrame(PreprocessorContext& ioContext, const char* inFileName, std::string_view inText,
                   IncludeClose inClose);
// It takes the current frame's file name and line, and holds no directives.
void OpenMacroFrame(PreprocessorContext& ioContext, std::string_view inText, IncludeClose inClose);
void CloseFrame(PreprocessorContext& ioContext);

// Drops the current frame's innermost conditional.
void DropConditional(PreprocessorContext& ioContext);

// Closes a text that came from the caller's allocator.
void ReleaseText(const char* inData, ShaderMalloc, ShaderFree inFree, void* inUserData);

} // namespace NuvexaIF::shader::preprocessor
