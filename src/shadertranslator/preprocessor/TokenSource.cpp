#include "shadertranslator/preprocessor/TokenSource.h"

#include "shadertranslator/preprocessor/Conditionals.h"
#include "shadertranslator/preprocessor/Expansion.h"
#include "shadertranslator/preprocessor/Includes.h"
#include "shadertranslator/preprocessor/MacroTable.h"
#include "shadertranslator/preprocessor/SourceFrames.h"

#include <utility>

namespace NuvexaIF::shader::preprocessor {
namespace {

void HandleLine(PreprocessorContext& ioContext)
{
    SourceFrame& frame = *ioContext.frame;
    const Token number = ReadToken(frame.lexer);
    std::optional<Token> name;
    if (number.kind == kTokenInteger && !AtLineEnd(frame.lexer))
        name = ReadToken(frame.lexer);
    const bool valid = number.kind == kTokenInteger && (!name || name->kind == kTokenString) && AtLineEnd(frame.lexer);
    if (!Require(ioContext, valid, "Invalid #line directive"))
        return;
    // The line end has been counted already, so this is the number of the next line.
    frame.lexer.line = DecimalValue(number);
    if (name)
        frame.fileName = CacheString(*ioContext.fileNames, Unquote(*name));
}

void HandleError(PreprocessorContext& ioContext)
{
    Lexer& lexer = ioContext.frame->lexer;
    const uint32_t line = lexer.line;
    char rest[sizeof ioContext.errorMessage] = {};
    size_t length = 0;
    for (Token token; !EndsLine(token = ReadToken(lexer, Whitespace::kReport));)
        length += (token.kind == kTokenWhitespace ? " " : token.text).copy(rest + length, sizeof rest - 1 - length);
    lexer.pushedBack = true;
    ReportError(ioContext, "#error%s", &rest[0]);
    ioContext.errorLine = line;
}

void HandleEndOfText(PreprocessorContext& ioContext)
{
    if (const Conditional* open = ioContext.frame->conditional) {
        ReportError(ioContext, "Unterminated #%s", DirectiveName(open->kind));
        DropConditional(ioContext);
    } else {
        CloseFrame(ioContext);
    }
}

// Answers whether the token is used up, and so no part of the output.
bool Consume(PreprocessorContext& ioContext, const Token& inToken)
{
    if (inToken.kind == kTokenEnd) {
        HandleEndOfText(ioContext);
        return true;
    }
    if (!Require(ioContext, inToken.kind != kTokenEndInsideComment, "Incomplete multiline comment") ||
        HandleConditional(ioContext, inToken.kind) || IsSkipping(ioContext))
        return true;

    // clang-format off
    switch (inToken.kind) {
    case kTokenInclude:        HandleInclude(ioContext); return true;
    case kTokenLine:           HandleLine(ioContext); return true;
    case kTokenErrorDirective: HandleError(ioContext); return true;
    case kTokenDefine:         HandleDefine(ioContext); return true;
    case kTokenUndef:          HandleUndef(ioContext); return true;
    case kTokenPragma:         ioContext.inPragma = true; return false;
    case kTokenIdentifier:     return ExpandMacro(ioContext, inToken.text);
    case kTokenNewline:        return !std::exchange(ioContext.inPragma, false);
    default:                   return false;
    }
    // clang-format on
}

} // namespace

Token NextOutputToken(PreprocessorContext& ioContext)
{
    for (;;) {
        if (std::exchange(ioContext.errorPending, false))
            return {kTokenError, ioContext.errorMessage};
        if (!ioContext.frame || HasStopped(ioContext))
            return {kTokenEnd};

        Token token = ReadExpandableToken(ioContext);
        // The end of a file also ends its last line.
        if (token.kind == kTokenEnd && ioContext.inPragma && !ioContext.frame->isMacro)
            token.kind = kTokenNewline;
        if (!Consume(ioContext, token))
            return token;
    }
}

} // namespace NuvexaIF::shader::preprocessor
