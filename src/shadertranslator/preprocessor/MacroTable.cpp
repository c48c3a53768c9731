#include "shadertranslator/preprocessor/MacroTable.h"

#include "shadertranslator/preprocessor/TextBuilder.h"

namespace NuvexaIF::shader::preprocessor {
namespace {

constexpr std::string_view kPaste = "##";

void ReleaseMacro(const void*, const void* inMacro, void*)
{
    Pool memory = static_cast<const Macro*>(inMacro)->memory;
    EmptyPool(memory);
}

// The table takes over the macro's memory.
void AddMacro(HashTable& ioTable, Macro inMacro)
{
    const char* name = CopyTextToPool(inMacro.memory, inMacro.name);
    const std::span record = NewArray<Macro>(inMacro.memory, 1);
    if (name && !record.empty()) {
        inMacro.name = name;
        record[0] = inMacro;
        if (InsertIntoHashTable(ioTable, &record[0].name, record.data()) == InsertResult::kInserted)
            return;
    }
    EmptyPool(inMacro.memory);
}

void RemoveIfBuiltIn(PreprocessorContext& ioContext, std::string_view inName, const char* inErrorFormat)
{
    const Macro* macro = FindMacro(ioContext, inName);
    if (macro && (macro->kind == MacroKind::kFileName || macro->kind == MacroKind::kLineNumber)) {
        ReportError(ioContext, inErrorFormat, macro->name.data());
        RemoveFromHashTable(*ioContext.macros, &inName);
    }
}

// From after the opening parenthesis.
bool ReadParameters(Lexer& ioLexer, Macro& ioMacro)
{
    List<MacroParameter> parameters;
    Token token = ReadToken(ioLexer);
    for (bool more = token.kind != ')'; more;) {
        const char* name = CopyTextToPool(ioMacro.memory, token.text);
        if (token.kind != kTokenIdentifier || !name)
            return false;
        Append(ioMacro.memory, parameters, {name, parameters.count});
        token = ReadToken(ioLexer);
        more = token.kind == ',';
        if (more)
            token = ReadToken(ioLexer);
    }
    std::ranges::sort(parameters);
    ioMacro.parameters = parameters;
    return token.kind == ')';
}

std::string_view WithoutPastesAtTheEnds(PreprocessorContext& ioContext, std::string_view inReplacement)
{
    const size_t length = inReplacement.size();
    if (inReplacement.starts_with(kPaste))
        inReplacement.remove_prefix(kPaste.size());
    if (inReplacement.ends_with(kPaste))
        inReplacement.remove_suffix(kPaste.size());
    Require(ioContext, inReplacement.size() == length, "'##' cannot appear at either end of a macro expansion");
    return inReplacement;
}

// What follows the name. False when the macro is not to be defined.
bool ReadDefinition(PreprocessorContext& ioContext, Macro& ioMacro)
{
    Lexer& lexer = ioContext.frame->lexer;
    if (ReadToken(lexer, Whitespace::kReport).kind == '(') {
        ioMacro.kind = MacroKind::kFunction;
        if (!Require(ioContext, ReadParameters(lexer, ioMacro), "syntax error in macro parameter list"))
            return false;
    } else {
        lexer.pushedBack = true;
    }

    TextBuilder replacement{&ioMacro.memory};
    for (Token token; !EndsLine(token = ReadToken(lexer, Whitespace::kReport));)
        AppendToken(replacement, token);
    lexer.pushedBack = true;
    ioMacro.replacement = WithoutPastesAtTheEnds(ioContext, TrimmedText(replacement));

    const Macro* earlier = FindMacro(ioContext, ioMacro.name);
    return Require(ioContext, !earlier, "'%s' already defined", earlier ? earlier->name.data() : "");
}

} // namespace

HashTable* CreateMacroTable(Allocator& ioAllocator)
{
    HashTable* table = CreateHashTable({HashView, MatchViews, ReleaseMacro}, false, ioAllocator);
    if (table) {
        AddMacro(*table, {.name = "__FILE__", .kind = MacroKind::kFileName, .memory = {&ioAllocator}});
        AddMacro(*table, {.name = "__LINE__", .kind = MacroKind::kLineNumber, .memory = {&ioAllocator}});
    }
    return table;
}

const Macro* FindMacro(const PreprocessorContext& inContext, std::string_view inName)
{
    const void* macro = nullptr;
    FindInHashTable(*inContext.macros, &inName, &macro);
    return static_cast<const Macro*>(macro);
}

void HandleDefine(PreprocessorContext& ioContext)
{
    const Token name = ReadToken(ioContext.frame->lexer);
    if (!Require(ioContext, name.kind == kTokenIdentifier, "Macro names must be identifiers") ||
        !Require(ioContext, name.text != "defined", "'defined' cannot be used as a macro name"))
        return;
    RemoveIfBuiltIn(ioContext, name.text, "'%s' already defined");

    Macro macro{.name = name.text, .kind = MacroKind::kObject, .memory = {&ioContext.allocator}};
    if (ReadDefinition(ioContext, macro))
        AddMacro(*ioContext.macros, macro);
    else
        EmptyPool(macro.memory);
}

void HandleUndef(PreprocessorContext& ioContext)
{
    if (const std::optional<std::string_view> name = ReadOnlyMacroName(ioContext, kTokenUndef)) {
        RemoveIfBuiltIn(ioContext, *name, "undefining \"%s\"");
        RemoveFromHashTable(*ioContext.macros, &*name);
    }
}

std::optional<std::string_view> ReadOnlyMacroName(PreprocessorContext& ioContext, int32_t inDirective)
{
    const Token name = ReadToken(ioContext.frame->lexer);
    if (!Require(ioContext, name.kind == kTokenIdentifier, "Macro names must be indentifiers") ||
        !RequireLineEnd(ioContext, inDirective))
        return std::nullopt;
    return name.text;
}

} // namespace NuvexaIF::shader::preprocessor
