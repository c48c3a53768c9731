#include "shadertranslator/preprocessor/Conditionals.h"

#include "shadertranslator/preprocessor/Expression.h"
#include "shadertranslator/preprocessor/MacroTable.h"
#include "shadertranslator/preprocessor/SourceFrames.h"

namespace NuvexaIF::shader::preprocessor {
namespace {

bool Skips(const Conditional* inConditional)
{
    return inConditional && inConditional->skipping;
}

// An invalid one is false.
bool ReadCondition(PreprocessorContext& ioContext, int32_t inDirective)
{
    if (inDirective == kTokenIf)
        return EvaluateExpression(ioContext).value_or(0) != 0;
    const std::optional<std::string_view> name = ReadOnlyMacroName(ioContext, inDirective);
    return name && (FindMacro(ioContext, *name) != nullptr) == (inDirective == kTokenIfdef);
}

// A block is opened whatever the line holds, so that its #endif cannot end the enclosing one.
void HandleIf(PreprocessorContext& ioContext, int32_t inDirective)
{
    const bool taken = !IsSkipping(ioContext) && ReadCondition(ioContext, inDirective);
    Conditional*& innermost = ioContext.frame->conditional;
    if (auto* opened = NewRecord<Conditional>(ioContext.allocator, inDirective, !taken, taken, innermost))
        innermost = opened;
}

void BeginBranch(PreprocessorContext& ioContext, int32_t inDirective, bool inCondition)
{
    Conditional* block = ioContext.frame->conditional;
    if (!Require(ioContext, block, "#%s without #if", DirectiveName(inDirective)) ||
        !Require(ioContext, block->kind != kTokenElse, "#%s after #else", DirectiveName(inDirective)))
        return;
    block->kind = inDirective;
    block->skipping = Skips(block->enclosing) || block->taken || !inCondition;
    block->taken |= inCondition;
}

void HandleElif(PreprocessorContext& ioContext)
{
    const Conditional* block = ioContext.frame->conditional;
    if (const std::optional<int32_t> value = block && Skips(block->enclosing) ? 0 : EvaluateExpression(ioContext))
        BeginBranch(ioContext, kTokenElif, *value != 0);
}

void HandleElse(PreprocessorContext& ioContext)
{
    if (Require(ioContext, AtLineEnd(ioContext.frame->lexer), "Invalid #else directive"))
        BeginBranch(ioContext, kTokenElse, true);
}

void HandleEndif(PreprocessorContext& ioContext)
{
    if (Require(ioContext, AtLineEnd(ioContext.frame->lexer), "Invalid #endif directive") &&
        Require(ioContext, ioContext.frame->conditional, "Unmatched #endif"))
        DropConditional(ioContext);
}

} // namespace

bool IsSkipping(const PreprocessorContext& inContext)
{
    return Skips(inContext.frame->conditional);
}

bool HandleConditional(PreprocessorContext& ioContext, int32_t inDirective)
{
    if (inDirective == kTokenIf || inDirective == kTokenIfdef || inDirective == kTokenIfndef)
        HandleIf(ioContext, inDirective);
    else if (inDirective == kTokenElif)
        HandleElif(ioContext);
    else if (inDirective == kTokenElse)
        HandleElse(ioContext);
    else if (inDirective == kTokenEndif)
        HandleEndif(ioContext);
    else
        return false;
    return true;
}

} // namespace NuvexaIF::shader::preprocessor
