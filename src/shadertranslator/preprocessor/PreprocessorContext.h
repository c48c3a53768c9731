#pragma once

#include "shadertranslator/ShaderPreprocessor.h"
#include "shadertranslator/preprocessor/Lexer.h"
#include "shadertranslator/support/ErrorList.h"
#include "shadertranslator/support/ShaderBuffer.h"
#include "shadertranslator/support/StringCache.h"
#include "shadertranslator/support/Text.h"

#include <optional>

namespace NuvexaIF::shader::preprocessor {

// An #if, #ifdef or #ifndef that has not ended yet.
struct Conditional {
    int32_t kind; // Of its latest directive.
    bool skipping;
    bool taken; // One of its branches has been chosen.
    Conditional* enclosing;
};

// One text that is being read: a file, or what a macro stands for.
struct SourceFrame {
    const char* fileName;
    const char* source;
    IncludeClose close; // May be null.
    bool isMacro;
    Lexer lexer;
    Conditional* conditional = nullptr;
    SourceFrame* previous = nullptr;
};

// All that one run knows.
struct PreprocessorContext {
    // What macros, includes, indentation and errors may add to a source, all together.
    static constexpr size_t kMostExpandedBytes = 8 << 20;

    Allocator allocator;
    IncludeOpen includeOpen; // Null for the default.
    IncludeClose includeClose;

    ErrorList* errors = nullptr;
    ShaderBuffer* output = nullptr;
    StringCache* fileNames = nullptr;
    HashTable* macros = nullptr;

    SourceFrame* frame = nullptr;
    int macroFrameCount = 0;
    int fileFrameCount = 0;
    size_t expandedBytes = 0;
    int identifiersInARow = 0;
    bool inPragma = false;

    bool errorPending = false;
    char errorMessage[256] = {};
    std::optional<uint32_t> errorLine; // None for the line that is being read when the error is delivered.
    bool reachedLimit = false;
};

inline bool HasStopped(const PreprocessorContext& inContext)
{
    return inContext.reachedLimit || inContext.allocator.failed;
}

// Replaces an error that has not been delivered yet, unless that one has ended the run.
void ReportError(PreprocessorContext& ioContext, const char* inFormat, const auto&... inArguments)
{
    if (HasStopped(ioContext))
        return;
    FormatText(ioContext.errorMessage, sizeof ioContext.errorMessage, inFormat, FormatArgument(inArguments)...);
    ioContext.errorPending = true;
    ioContext.errorLine.reset();
}

// Reports the error unless the condition holds, and answers the condition.
bool Require(PreprocessorContext& ioContext, bool inCondition, const char* inFormat, const auto&... inArguments)
{
    if (!inCondition)
        ReportError(ioContext, inFormat, inArguments...);
    return inCondition;
}

// Reports "Invalid #... directive" unless the line ends next. The line end is left to be read.
inline bool RequireLineEnd(PreprocessorContext& ioContext, int32_t inDirective)
{
    return Require(ioContext, AtLineEnd(ioContext.frame->lexer), "Invalid #%s directive", DirectiveName(inDirective));
}

// The same for an error that ends the run.
inline bool RequireWithinLimit(PreprocessorContext& ioContext, bool inCondition, const char* inError)
{
    ioContext.reachedLimit |= !Require(ioContext, inCondition, inError);
    return inCondition;
}

inline bool CountExpandedBytes(PreprocessorContext& ioContext, size_t inBytes)
{
    ioContext.expandedBytes += inBytes;
    return RequireWithinLimit(ioContext, ioContext.expandedBytes <= PreprocessorContext::kMostExpandedBytes,
                              "Source expands to too much text");
}

} // namespace NuvexaIF::shader::preprocessor
