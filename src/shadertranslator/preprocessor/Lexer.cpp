/*
 * Cuts source text into tokens that are views into it, without copying. ReadToken returns a
 * pushed-back token or calls LexNextToken, which passes over continuations and comments and asks
 * MatchToken for the rest. The Match functions only measure what the text begins with; Take then
 * moves the position and counts lines. The last token stays in the Lexer, as a directive is
 * recognised only right after a line end.
 */
#include "shadertranslator/preprocessor/Lexer.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace NuvexaIF::shader::preprocessor {
namespace {

using std::string_view;

constexpr string_view kBlanks = " \t\v\f";
// Serves both as a set of characters and, in this order, as the two-character line end.
constexpr string_view kLineEnds = "\r\n";
constexpr string_view kDigits = "0123456789";
constexpr string_view kHexDigits = "0123456789abcdefABCDEF";
// Includes the digits, so MatchToken has to try numbers before identifiers.
constexpr string_view kWordCharacters = "_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr string_view kPunctuation = "!%&()*+,-./:;<=>?[]^{|}~";
// The order gives the index into Lexer::unclosedUntil.
constexpr string_view kQuotes = "\"'";
constexpr string_view kEscapes = "'\"?\\abfnrtv01234567";

// In the order of their kinds, in which none comes after one that it begins with.
constexpr string_view kOperators[] = {">>=", "<<=", "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=",
                                      "++",  "--",  ">>", "<<", "&&", "||", "<=", ">=", "==", "!="};
// MatchPunctuation adds a row's index to the first kind, so rows and enumerators must change
// together.
static_assert(std::size(kOperators) == kTokenHash - kTokenShiftRightAssign);

constexpr string_view kDirectives[] = {"include", "line", "define", "undef", "if",    "ifdef",
                                       "ifndef",  "else", "elif",   "endif", "error", "pragma"};
// MatchDirective and DirectiveName both convert between row and kind by position.
static_assert(std::size(kDirectives) == kTokenPragma - kTokenInclude + 1);

// What the text begins with. A length of 0 is no match.
struct Match {
    int32_t kind;
    size_t length;
};

// False past the end of the text, so callers can look ahead without a check. Several also add the
// answer to an index as 0 or 1.
bool IsOneOf(string_view inText, size_t inIndex, string_view inSet)
{
    return inIndex < inText.size() && inSet.find(inText[inIndex]) != string_view::npos;
}

// The index after the run of such characters that starts at the index.
size_t Skip(string_view inText, size_t inIndex, string_view inSet)
{
    return std::min(inText.find_first_not_of(inSet, inIndex), inText.size());
}

// "\r\n" is one line end of length 2; a lone '\r' or '\n' is one of length 1.
size_t LineEndLength(string_view inText)
{
    return inText.starts_with(kLineEnds) ? kLineEnds.size() : IsOneOf(inText, 0, kLineEnds);
}

// Blanks may stand between the backslash and the line end. A backslash at the very end of the text
// continues nothing.
size_t ContinuationLength(string_view inText)
{
    if (!inText.starts_with('\\'))
        return 0;
    const size_t end = Skip(inText, 1, kBlanks);
    const size_t lineEnd = LineEndLength(inText.substr(end));
    return lineEnd > 0 ? end + lineEnd : 0;
}

Match MatchDirective(string_view inText)
{
    Match longest{};
    const size_t hash = Skip(inText, 0, kBlanks);
    if (!IsOneOf(inText, hash, "#"))
        return longest;
    const size_t start = Skip(inText, hash + 1, " \t");
    // "ifdef" also begins with "if", so the whole table is searched and the longest match is kept:
    // for "#ifdef", 3 is replaced by 6. The length includes the blanks and the '#'.
    for (int32_t kind = kTokenInclude; const string_view keyword : kDirectives) {
        if (inText.substr(start).starts_with(keyword) && start + keyword.size() > longest.length)
            longest = {kind, start + keyword.size()};
        ++kind;
    }
    return longest;
}

Match MatchNumber(string_view inText)
{
    constexpr string_view kIntegerSuffixes = "uUlL";
    // Without a hexadecimal digit after the x, "0x" is read as the integer 0 and an identifier.
    if (inText.starts_with('0') && IsOneOf(inText, 1, "xX") && IsOneOf(inText, 2, kHexDigits))
        return {kTokenInteger, Skip(inText, Skip(inText, 2, kHexDigits), kIntegerSuffixes)};

    const size_t whole = Skip(inText, 0, kDigits);
    size_t end = IsOneOf(inText, whole, ".") ? Skip(inText, whole + 1, kDigits) : whole;
    // An exponent counts only if a digit follows it. In "1.5e+3f" end is 3, exponent is 5, and the
    // match has length 7 with its suffix; "1e+" gives just the integer 1.
    const size_t exponent = end + 1 + IsOneOf(inText, end + 1, "+-");
    if (IsOneOf(inText, end, "eE") && IsOneOf(inText, exponent, kDigits))
        end = Skip(inText, exponent, kDigits);
    // Neither a point nor an exponent was found, so it is an integer.
    if (end == whole)
        return {kTokenInteger, Skip(inText, end, kIntegerSuffixes)};
    return {kTokenFloat, end + IsOneOf(inText, end, "fFhH")};
}

Match MatchBadCharacters(string_view inText)
{
    const auto startsToken = [&](size_t inIndex) {
        const auto holds = [&](string_view inSet) { return IsOneOf(inText, inIndex, inSet); };
        return holds(kWordCharacters) || holds(kPunctuation) || holds(kQuotes) || holds("#") || holds(kBlanks) ||
               holds(kLineEnds) || ContinuationLength(inText.substr(inIndex)) > 0;
    };
    // The first character is taken whatever it is, so an unclosed quote becomes a token by itself
    // and reading always advances. Further characters join only while they could not begin a
    // token.
    size_t end = 1;
    while (end < inText.size() && !startsToken(end))
        ++end;
    return {kTokenBadCharacters, end};
}

Match MatchLiteral(Lexer& ioLexer)
{
    const string_view text = ioLexer.rest;
    const char quote = text[0];
    // The escaped quotes of an unclosed literal would each search the same text again.
    size_t& unclosedUntil = ioLexer.unclosedUntil[kQuotes.find(quote)];
    // More text left than at the last failed search means that this quote lies before the place
    // where that search stopped. After "a\"b and a line end that search stops with 1 character
    // left, so the inner quote, with 3 left, is rejected at once.
    if (text.size() > unclosedUntil)
        return MatchBadCharacters(text);

    size_t end = 1;
    for (; end < text.size() && !IsOneOf(text, end, kLineEnds); ++end) {
        if (text[end] == quote)
            return {quote == '"' ? kTokenString : kTokenInteger, end + 1};
        if (text[end] != '\\')
            continue;
        // An unknown escape ends the search as a line end does, and so does a backslash before a
        // line end.
        if (!IsOneOf(text, end + 1, kEscapes) && !(IsOneOf(text, end + 1, "x") && IsOneOf(text, end + 2, kHexDigits)))
            break;
        // Steps over the escaped character, so that an escaped quote does not close the literal.
        ++end;
    }
    unclosedUntil = text.size() - end;
    return MatchBadCharacters(text);
}

Match MatchPunctuation(string_view inText)
{
    // The first row that fits is the longest operator, thanks to the table's order: ">>=" is tried
    // before ">>" and ">=".
    const auto* found = std::ranges::find_if(kOperators, [&](string_view inRow) { return inText.starts_with(inRow); });
    if (found == std::end(kOperators))
        return {inText[0], 1};
    return {kTokenShiftRightAssign + static_cast<int32_t>(found - kOperators), found->size()};
}

// A comment to the end of the line is part of the line end.
Match MatchLineComment(string_view inText)
{
    const size_t end = inText.find_first_of(kLineEnds);
    if (end == string_view::npos)
        return {kTokenEnd, inText.size()};
    return {kTokenNewline, end + LineEndLength(inText.substr(end))};
}

Match MatchToken(Lexer& ioLexer)
{
    const string_view text = ioLexer.rest;
    if (text.empty())
        return {kTokenEnd, 0};
    if (IsOneOf(text, 0, kBlanks))
        return {kTokenWhitespace, Skip(text, 0, kBlanks)};
    if (IsOneOf(text, 0, kLineEnds))
        return {kTokenNewline, LineEndLength(text)};
    if (text.starts_with("//"))
        return MatchLineComment(text);
    // The index is 1 after a leading point, so ".5" is a number while a point without a digit is
    // punctuation.
    if (IsOneOf(text, text.starts_with('.'), kDigits))
        return MatchNumber(text);
    if (IsOneOf(text, 0, kWordCharacters))
        return {kTokenIdentifier, Skip(text, 0, kWordCharacters)};
    if (IsOneOf(text, 0, kQuotes))
        return MatchLiteral(ioLexer);
    if (text.starts_with('#'))
        return text.starts_with("##") ? Match{kTokenPaste, 2} : Match{kTokenHash, 1};
    return IsOneOf(text, 0, kPunctuation) ? MatchPunctuation(text) : MatchBadCharacters(text);
}

// Only the newline kind adds to the line count, so callers that drop the token still have to pass
// the right kind.
Token Take(Lexer& ioLexer, Match inMatch)
{
    const Token token{inMatch.kind, ioLexer.rest.substr(0, inMatch.length)};
    ioLexer.rest.remove_prefix(inMatch.length);
    ioLexer.line += token.kind == kTokenNewline;
    return token;
}

// False when the text ends inside it.
bool SkipBlockComment(Lexer& ioLexer)
{
    Take(ioLexer, {kTokenWhitespace, 2});
    while (!ioLexer.rest.empty() && !ioLexer.rest.starts_with("*/")) {
        const size_t lineEnd = LineEndLength(ioLexer.rest);
        Take(ioLexer, lineEnd > 0 ? Match{kTokenNewline, lineEnd} : Match{kTokenWhitespace, 1});
    }
    if (ioLexer.rest.empty())
        return false;
    Take(ioLexer, {kTokenWhitespace, 2});
    return true;
}

Token LexNextToken(Lexer& ioLexer, Whitespace inWhitespace)
{
    // MatchDirective passes over blanks itself, so an indented directive is found before they are
    // read as whitespace. An unknown one falls through and its '#' becomes an ordinary token.
    if (ioLexer.findsDirectives && ioLexer.token.kind == kTokenNewline) {
        if (const Match directive = MatchDirective(ioLexer.rest); directive.length > 0)
            return Take(ioLexer, directive);
    }
    for (;;) {
        if (const size_t length = ContinuationLength(ioLexer.rest)) {
            // Counts the line without storing a token, so what follows a continuation does not
            // pass for the start of a line.
            Take(ioLexer, {kTokenNewline, length});
        } else if (const string_view start = ioLexer.rest; start.starts_with("/*")) {
            if (!SkipBlockComment(ioLexer))
                return {kTokenEndInsideComment, ioLexer.rest};
            if (ioLexer.reportsComments)
                return {kTokenComment, start.substr(0, start.size() - ioLexer.rest.size())};
        } else if (const Token token = Take(ioLexer, MatchToken(ioLexer)); token.kind == kTokenEnd) {
            // The text is empty here even if a line comment was taken just before the end.
            return {kTokenEnd, ioLexer.rest};
        } else if (token.kind != kTokenWhitespace || inWhitespace == Whitespace::kReport) {
            return token;
        }
    }
}

} // namespace

Token ReadToken(Lexer& ioLexer, Whitespace inWhitespace)
{
    // Pushing back only sets the flag, since the token is still stored. One token at most can be
    // pushed back, and it returns as it was first read, whatever is asked about whitespace.
    if (!std::exchange(ioLexer.pushedBack, false))
        ioLexer.token = LexNextToken(ioLexer, inWhitespace);
    return ioLexer.token;
}

bool EndsLine(const Token& inToken)
{
    return inToken.kind == kTokenNewline || inToken.kind == kTokenEnd || inToken.kind == kTokenEndInsideComment;
}

bool AtLineEnd(Lexer& ioLexer)
{
    const Token token = ReadToken(ioLexer);
    ioLexer.pushedBack = true;
    return EndsLine(token);
}

int32_t DecimalValue(const Token& inToken)
{
    // Unsigned, so that overflow is defined and wraps: 4294967295 becomes -1. Text without a
    // leading digit gives 0.
    uint32_t value = 0;
    for (const char digit : inToken.text.substr(0, Skip(inToken.text, 0, kDigits)))
        value = value * 10 + (digit - '0');
    return static_cast<int32_t>(value);
}

// Expects a token with both quotes. Escapes stay as they were written.
std::string_view Unquote(const Token& inToken)
{
    return inToken.text.substr(1, inToken.text.size() - 2);
}

// Expects a directive's kind, from kTokenInclude to kTokenPragma. The rows view string literals,
// so data() is null-terminated.
const char* DirectiveName(int32_t inKind)
{
    return kDirectives[inKind - kTokenInclude].data();
}

} // namespace NuvexaIF::shader::preprocessor
