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

// The condition is read even where text is dropped, so that its faults are reported. A block is opened whatever the
// line holds, so that its #endif cannot end the enclosing one.
void HandleIf(PreprocessorContext& ioContext, int32_t inDirective)
{
    const bool taken = ReadCondition(ioContext, inDirective);
    const bool skipping = IsSkipping(ioContext) || !taken;
    Conditional*& innermost = ioContext.frame->conditional;
    if (auto* opened = NewRecord<Conditional>(ioContext.allocator, inDirective, skipping, taken, innermost))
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

// An invalid condition is false, so that the text after it is never taken for part of the branch before.
void HandleElif(PreprocessorContext& ioContext)
{
    const std::optional<int32_t> value = EvaluateExpression(ioContext);
    const Conditional* block = ioContext.frame->conditional;
    if (value || (block && block->kind != kTokenElse))
        BeginBranch(ioContext, kTokenElif, value.value_or(0) != 0);
}

void HandleElse(PreprocessorContext& ioContext)
{
    if (RequireLineEnd(ioContext, kTokenElse))
        BeginBranch(ioContext, kTokenElse, true);
}

void HandleEndif(PreprocessorContext& ioContext)
{
    if (RequireLineEnd(ioContext, kTokenEndif) && Require(ioContext, ioContext.frame->conditional, "Unmatched #endif"))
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
