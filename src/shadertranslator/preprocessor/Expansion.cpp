/*
 * Replaces the use of a macro by opening a frame over its replacement, so that the result is read
 * like source text and macros inside it expand in turn. ReadExpandableToken supplies the tokens
 * and ExpandMacro is given the identifiers among them; both keep identifiersInARow, which stops
 * endless recursion. A call with arguments goes through ReadArguments, CheckArgumentCount and
 * Substitute, each relying on the one before. Their text lives in a scratch pool that ExpandMacro
 * empties before it returns, so a frame gets its own copy.
 */
#include "shadertranslator/preprocessor/Expansion.h"

#include "shadertranslator/preprocessor/MacroTable.h"
#include "shadertranslator/preprocessor/SourceFrames.h"
#include "shadertranslator/preprocessor/TextBuilder.h"

#include <utility>

namespace NuvexaIF::shader::preprocessor {
namespace {

constexpr int kMostIdentifiersInARow = 256;

struct Argument {
    TextBuilder raw;
    TextBuilder expanded; // By one level, and only as to macros without parameters.
};

// Quotes and backslashes are escaped, so the argument "a", with its quotes, becomes "\"a\"" and is
// read back as a single string.
void AppendQuoted(TextBuilder& ioText, std::string_view inContents)
{
    AppendText(ioText, "\"");
    for (const char& character : inContents) {
        if (character == '"' || character == '\\')
            AppendText(ioText, "\\");
        AppendText(ioText, {&character, 1});
    }
    AppendText(ioText, "\"");
}

// Of a macro without parameters.
std::string_view ReplacementText(const PreprocessorContext& inContext, const Macro& inMacro, Pool& ioScratch)
{
    if (inMacro.kind == MacroKind::kObject)
        return inMacro.replacement;

    const SourceFrame& frame = *inContext.frame;
    TextBuilder text{&ioScratch};
    if (inMacro.kind == MacroKind::kLineNumber) {
        AppendText(text, Format("%u", frame.lexer.line).characters);
    } else {
        for (const char* piece : {"\"", frame.fileName ? frame.fileName : "", "\""})
            AppendText(text, piece);
    }
    // This text lies in the scratch pool, while an object macro's replacement belongs to the
    // macro. A frame therefore needs a copy of this one only.
    return TrimmedText(text);
}

void AddToArgument(PreprocessorContext& ioContext, Argument& ioArgument, const Token& inToken)
{
    AppendToken(ioArgument.raw, inToken);
    const Macro* macro = inToken.kind == kTokenIdentifier ? FindMacro(ioContext, inToken.text) : nullptr;
    // The name of a macro with parameters stays as written. It gets its turn when the frame that
    // holds the result is read.
    if (!macro || macro->kind == MacroKind::kFunction)
        return AppendToken(ioArgument.expanded, inToken);

    const std::string_view replacement = ReplacementText(ioContext, *macro, *ioArgument.expanded.pool);
    if (CountExpandedBytes(ioContext, replacement.size()))
        AppendText(ioArgument.expanded, replacement);
}

// From after the opening parenthesis. False when they do not end.
bool ReadArguments(PreprocessorContext& ioContext, Pool& ioScratch, List<Argument>& outArguments)
{
    Argument argument{{&ioScratch}, {&ioScratch}};
    // Only a comma at depth 1 separates arguments: f(a,(b,c)) gives "a" and "(b,c)". The closing
    // parenthesis that brings the depth to 0 ends the last argument.
    for (size_t depth = 1; depth > 0 && !HasStopped(ioContext);) {
        const Token token = ReadToken(ioContext.frame->lexer, Whitespace::kReport);
        if (!Require(ioContext, token.kind != kTokenEnd && token.kind != kTokenEndInsideComment,
                     "Unterminated macro list"))
            return false;
        depth = depth + (token.kind == '(') - (token.kind == ')');
        if (depth == 0 || (depth == 1 && token.kind == ','))
            Append(ioScratch, outArguments, std::exchange(argument, {{&ioScratch}, {&ioScratch}}));
        else
            AddToArgument(ioContext, argument, token);
    }
    return !HasStopped(ioContext);
}

bool CheckArgumentCount(PreprocessorContext& ioContext, const Macro& inMacro, std::span<const Argument> inArguments)
{
    // Even f() yields one argument, an empty one, which has to pass for a macro that takes none.
    const bool none = inArguments.size() == 1 && inArguments[0].raw.characters.count == 0;
    return Require(ioContext, inArguments.size() == inMacro.parameters.size() || (none && inMacro.parameters.empty()),
                   "macro '%s' passed %zu arguments, but requires %zu", inMacro.name.data(), inArguments.size(),
                   inMacro.parameters.size());
}

std::string_view Substitute(PreprocessorContext& ioContext, const Macro& inMacro, std::span<const Argument> inArguments,
                            Pool& ioScratch)
{
    // The binary search needs the parameters sorted by name; position leads back to the argument's
    // place in the call. The index is in range because the argument count was checked before.
    const auto textOf = [&](const Token& inToken, TextBuilder Argument::*inForm) {
        const auto found = std::ranges::lower_bound(inMacro.parameters, inToken.text, {}, &MacroParameter::name);
        const bool isParameter = found != inMacro.parameters.end() && found->name == inToken.text;
        const std::string_view text = isParameter ? TrimmedText(inArguments[found->position].*inForm) : inToken.text;
        return CountExpandedBytes(ioContext, text.size() + 1) ? text : "";
    };

    TextBuilder result{&ioScratch};
    // A replacement may begin with # and a parameter named "line", which must not be taken for a
    // directive.
    Lexer lexer{.rest = inMacro.replacement, .findsDirectives = false};
    bool pasting = false;
    for (Token token = ReadToken(lexer), next; token.kind != kTokenEnd; token = next) {
        next = ReadToken(lexer);
        // Keeps neighbours from merging into another token: for -x with x standing for -1, the
        // result is "- -1" and not "--1".
        if (token.kind != kTokenPaste && !pasting)
            AppendToken(result, {kTokenWhitespace});
        if (token.kind == kTokenHash) {
            AppendQuoted(result, textOf(next, &Argument::raw));
            // The operand of # is used up here, so the loop must not see it again.
            next = ReadToken(lexer);
        } else if (token.kind != kTokenPaste) {
            // Next to ## the argument goes in as it was written. With a ## b neither side is
            // expanded and no whitespace is put between them.
            AppendText(result,
                       textOf(token, pasting || next.kind == kTokenPaste ? &Argument::raw : &Argument::expanded));
        }
        pasting = token.kind == kTokenPaste;
    }
    return TrimmedText(result);
}

// The frame owns the copy and frees it through ReleaseText. No frame is opened when the copy
// fails.
void OpenFrameWithCopy(PreprocessorContext& ioContext, std::string_view inText)
{
    if (const char* copy = CopyText(ioContext.allocator, inText))
        OpenMacroFrame(ioContext, {copy, inText.size()}, ReleaseText);
}

// Reads the opening parenthesis, if that is what comes next.
bool BeginsCall(Lexer& ioLexer)
{
    // Reads ahead on a copy, so that without a parenthesis the whitespace and comments passed over
    // are still there for the caller. A line end also counts as no call.
    Lexer ahead = ioLexer;
    if (ReadToken(ahead).kind != '(')
        return false;
    ioLexer = ahead;
    return true;
}

} // namespace

Token ReadExpandableToken(PreprocessorContext& ioContext)
{
    const Token token = ReadToken(ioContext.frame->lexer);
    // Any other token breaks the row, so only expansions that lead straight to another identifier
    // add up.
    if (token.kind != kTokenIdentifier)
        ioContext.identifiersInARow = 0;
    return token;
}

bool ExpandMacro(PreprocessorContext& ioContext, std::string_view inName)
{
    if (!Require(ioContext, ioContext.identifiersInARow < kMostIdentifiersInARow, "Recursing macros"))
        return false;
    ++ioContext.identifiersInARow;
    const Macro* macro = FindMacro(ioContext, inName);
    // Without a parenthesis the name of a macro with parameters is an ordinary identifier, which
    // the caller handles itself.
    if (!macro || (macro->kind == MacroKind::kFunction && !BeginsCall(ioContext.frame->lexer)))
        return false;

    Pool scratch{&ioContext.allocator};
    List<Argument> arguments;
    // No directive is read while a macro's frame is open, so the macro outlives it.
    if (macro->kind == MacroKind::kObject)
        OpenMacroFrame(ioContext, macro->replacement, nullptr);
    else if (macro->kind != MacroKind::kFunction)
        OpenFrameWithCopy(ioContext, ReplacementText(ioContext, *macro, scratch));
    else if (ReadArguments(ioContext, scratch, arguments) && CheckArgumentCount(ioContext, *macro, arguments))
        OpenFrameWithCopy(ioContext, Substitute(ioContext, *macro, arguments, scratch));
    // Reached after a faulty call as well, so the arguments read up to then are freed too.
    EmptyPool(scratch);
    return true;
}

} // namespace NuvexaIF::shader::preprocessor
