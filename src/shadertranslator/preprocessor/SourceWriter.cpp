#include "shadertranslator/preprocessor/SourceWriter.h"

#include "shadertranslator/preprocessor/TokenSource.h"

#include <cstring>

namespace NuvexaIF::shader::preprocessor {
namespace {

constexpr std::string_view kIndentation = "    ";

struct Layout {
    size_t level = 0;
    bool atLineStart = true;
};

void EndLine(PreprocessorContext& ioContext, Layout& ioLayout)
{
    AppendBuffer(*ioContext.output, "\r\n");
    ioLayout.atLineStart = true;
}

void WriteWord(PreprocessorContext& ioContext, Layout& ioLayout, std::string_view inText)
{
    if (!ioLayout.atLineStart) {
        AppendBuffer(*ioContext.output, " ");
    } else if (CountExpandedBytes(ioContext, ioLayout.level * kIndentation.size())) {
        for (size_t level = 0; level < ioLayout.level; ++level)
            AppendBuffer(*ioContext.output, kIndentation);
    }
    AppendBuffer(*ioContext.output, inText);
    ioLayout.atLineStart = false;
}

void WriteToken(PreprocessorContext& ioContext, Layout& ioLayout, const Token& inToken)
{
    // A #pragma stands on a line of its own, whatever it holds.
    const auto is = [&](char inPunctuation) { return inToken.kind == inPunctuation && !ioContext.inPragma; };
    if (is('{') || (inToken.kind == kTokenPragma && !ioLayout.atLineStart))
        EndLine(ioContext, ioLayout);
    if (is('}') && ioLayout.level > 0)
        --ioLayout.level;
    WriteWord(ioContext, ioLayout, inToken.text);
    if (is('{') || is('}') || is(';'))
        EndLine(ioContext, ioLayout);
    if (is('{'))
        ++ioLayout.level;
}

void RecordError(PreprocessorContext& ioContext, const char* inMessage)
{
    const SourceFrame* frame = ioContext.frame;
    const char* fileName = frame ? frame->fileName : nullptr;
    const uint32_t line = ioContext.errorLine.value_or(frame ? frame->lexer.line : 0);
    AddErrorText(*ioContext.errors, fileName, static_cast<int32_t>(line), inMessage);
    CountExpandedBytes(ioContext, std::strlen(inMessage) + (fileName ? std::strlen(fileName) : 0));
}

} // namespace

void WriteTokens(PreprocessorContext& ioContext)
{
    Layout layout;
    for (Token token; (token = NextOutputToken(ioContext)).kind != kTokenEnd;) {
        if (token.kind == kTokenError)
            RecordError(ioContext, token.text.data());
        else if (token.kind == kTokenNewline)
            EndLine(ioContext, layout);
        else
            WriteToken(ioContext, layout, token);
    }
}

} // namespace NuvexaIF::shader::preprocessor
