#pragma once

#include <cstdint>
#include <string_view>

namespace NuvexaIF::shader::preprocessor {

// A token of one character has that character's code.
enum TokenKind : int32_t {
    kTokenNewline = '\n',
    kTokenWhitespace = ' ',

    kTokenIdentifier = 257,
    kTokenInteger, // Or a character constant.
    kTokenFloat,
    kTokenString,

    kTokenShiftRightAssign,
    kTokenShiftLeftAssign,
    kTokenAddAssign,
    kTokenSubtractAssign,
    kTokenMultiplyAssign,
    kTokenDivideAssign,
    kTokenRemainderAssign,
    kTokenXorAssign,
    kTokenAndAssign,
    kTokenOrAssign,
    kTokenIncrement,
    kTokenDecrement,
    kTokenShiftRight,
    kTokenShiftLeft,
    kTokenLogicalAnd,
    kTokenLogicalOr,
    kTokenLessOrEqual,
    kTokenGreaterOrEqual,
    kTokenEqual,
    kTokenNotEqual,
    kTokenHash,
    kTokenPaste,
    kTokenComment = 283, // Only from a lexer that reports comments.

    kTokenEnd = 285,
    kTokenBadCharacters,
    kTokenError, // Made by the token source.

    kTokenInclude,
    kTokenLine,
    kTokenDefine,
    kTokenUndef,
    kTokenIf,
    kTokenIfdef,
    kTokenIfndef,
    kTokenElse,
    kTokenElif,
    kTokenEndif,
    kTokenErrorDirective,
    kTokenPragma,

    kTokenEndInsideComment,
    kTokenUnaryMinus, // These two are made by the expression reader.
    kTokenUnaryPlus,
};

struct Token {
    int32_t kind;
    std::string_view text;
};

// The reading position in one text. A copy of it is a place to come back to.
struct Lexer {
    std::string_view rest;
    uint32_t line = 1;
    bool findsDirectives = true;
    bool reportsComments = false; // Else they are passed over.

    Token token{kTokenNewline}; // The last one, so that the first line may hold a directive.
    bool pushedBack = false;
    // For each kind of quote, how much was left where a literal was last found to be unclosed.
    size_t unclosedUntil[2] = {SIZE_MAX, SIZE_MAX};
};

enum class Whitespace { kSkip, kReport };

// The token that was pushed back, else the next one. Line continuations are passed over.
Token ReadToken(Lexer& ioLexer, Whitespace inWhitespace = Whitespace::kSkip);

bool EndsLine(const Token& inToken);

// Whether the next token ends the line. It is pushed back either way.
bool AtLineEnd(Lexer& ioLexer);

// The value of the decimal digits that an integer token begins with, wrapped to 32 bits.
int32_t DecimalValue(const Token& inToken);

// A string token without its quotes.
std::string_view Unquote(const Token& inToken);

// "if" for kTokenIf, and so on.
const char* DirectiveName(int32_t inKind);

} // namespace NuvexaIF::shader::preprocessor
