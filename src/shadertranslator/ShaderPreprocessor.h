#pragma once

#include "shadertranslator/ShaderError.h"

#include <span>
#include <string_view>

// Preprocesses shader source text. It keeps no state, throws nothing, and is safe on any input.
namespace NuvexaIF::shader {

struct PreprocessorDefine {
    const char* name;
    const char* value;
};

// Gives the text of an included file, or answers false. A system file is one named in angle brackets. Neither that
// text nor the including one needs a terminator.
using IncludeOpen = bool (*)(bool inSystem, const char* inFileName, const char* inIncludingText, const char** outData,
                             uint32_t* outBytes, ShaderMalloc inMalloc, ShaderFree inFree, void* inUserData);
// Called once for each text that was given.
using IncludeClose = void (*)(const char* inData, ShaderMalloc inMalloc, ShaderFree inFree, void* inUserData);

// An error does not end the run, unless macros or includes would go on without end.
struct PreprocessResult {
    std::span<const ShaderError> errors; // Their positions are lines.
    const char* output;                  // Zero-terminated. Null when memory ran out.
    uint32_t outputLength;

    ShaderMalloc malloc;
    ShaderFree free;
    void* userData;
};

// A function that is null stands for the default one. By default an include names a regular file, from the current
// folder. Never answers null.
const PreprocessResult* PreprocessShaderSource(const char* inFileName, std::string_view inSource,
                                               std::span<const PreprocessorDefine> inDefines = {},
                                               IncludeOpen inIncludeOpen = nullptr,
                                               IncludeClose inIncludeClose = nullptr, ShaderMalloc inMalloc = nullptr,
                                               ShaderFree inFree = nullptr, void* inUserData = nullptr);

void FreePreprocessResult(const PreprocessResult* inResult);

} // namespace NuvexaIF::shader
