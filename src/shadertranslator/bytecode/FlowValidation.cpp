/*
 * Checks that flow control is properly nested and that its arguments have the right register types
 * and swizzles. The context's blocks array serves as a stack of open blocks: LOOP, REP and IF push
 * an entry, ELSE rewrites the top one, and the END instructions pop it. Beside the stack,
 * loopCount and repCount tell whether a BREAK or CALL is inside a loop without a search. The
 * checks run in the order of the instructions and before each is emitted, so the emitter sees the
 * stack as the instruction leaves it.
 */
#include "shadertranslator/bytecode/Validation.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"

namespace NuvexaIF::shader {
namespace {

using enum RegisterType;

bool IsCondition(const SourceArgInfo& inSource)
{
    return inSource.reg.type == kBooleanConstant || inSource.reg.type == kPredicate;
}

// Entries past blockCount are leftovers of closed blocks and must not be read, hence the view of
// the live part.
std::span<const Block> OpenBlocks(const TranslatorContext& inContext)
{
    return std::span(inContext.blocks).first(inContext.blockCount);
}

// The depth limit is on branch labels, not blocks. With a LOOP and a REP open, there are 2 blocks
// plus 1 for the REP, so an IF brings the total to 4 and another REP to 5.
void OpenBlock(TranslatorContext& ioContext, Opcode inOpener)
{
    // A REP takes two branch labels, the others one.
    const auto labels = ioContext.blockCount + std::ranges::count(OpenBlocks(ioContext), Opcode::REP, &Block::opener) +
                        (inOpener == Opcode::REP ? 2 : 1);
    if (Require(ioContext, labels <= TranslatorContext::kBranchLabelStackSize, "Flow control is nested too deeply"))
        ioContext.blocks[ioContext.blockCount++] = {inOpener};
}

bool IsInnermost(const TranslatorContext& inContext, Opcode inOpener)
{
    return inContext.blockCount > 0 && OpenBlocks(inContext).back().opener == inOpener;
}

// Pops only on a match, so a stray END leaves the stack alone and blockCount can't fall below
// zero. The popped entry is kept in endedBlock because it is off the stack by the time the
// instruction is emitted.
void EndBlock(TranslatorContext& ioContext, bool inMatches, const char* inError)
{
    if (Require(ioContext, inMatches, inError))
        ioContext.endedBlock = ioContext.blocks[--ioContext.blockCount];
}

void RequireLoop(TranslatorContext& ioContext, const char* inName)
{
    Require(ioContext, ioContext.loopCount != 0 || ioContext.repCount != 0, "%s outside LOOP/ENDLOOP or REP/ENDREP",
            inName);
}

void CheckLabel(TranslatorContext& ioContext)
{
    const Register label = ioContext.instruction.sources[0].reg;
    Require(ioContext, label.type == kLabel, "%s with a non-label register specified", InstructionName(ioContext));
    Require(ioContext, IsAtLeast(ioContext, 2, 0), "%s not supported in Shader Model 1", InstructionName(ioContext));
    // The limit of 15 holds for 2.0 only; from 2.1 on, the number isn't checked here.
    Require(ioContext, IsAtLeast(ioContext, 2, 1) || label.number <= 15, "label register number must be <= 15");
}

// A subroutine receives the loop counter from all of its callers or from none.
void CheckCallLoopContext(TranslatorContext& ioContext)
{
    RegisterEntry* label = FindRegister(ioContext.usedRegisters, {kLabel, ioContext.instruction.sources[0].reg.number});
    // Only LOOP counts here, since REP has no loop counter to hand on. The first call to a label
    // settles its call site: if it is inside a LOOP, a later call from outside one is an error.
    const bool inLoop = ioContext.loopCount > 0;
    const CallSite site = inLoop ? CallSite::kInsideLoop : CallSite::kOutsideLoop;
    if (label && Require(ioContext, label->callSite == CallSite::kNone || label->callSite == site,
                         "CALL to this label must %sbe wrapped in LOOP/ENDLOOP", inLoop ? "" : "not "))
        label->callSite = site;
}

} // namespace

void CheckBlocksEnded(TranslatorContext& ioContext)
{
    const auto isOpen = [&](Opcode inOpener) {
        return std::ranges::count(OpenBlocks(ioContext), inOpener, &Block::opener) > 0;
    };
    Require(ioContext, !isOpen(Opcode::LOOP), "LOOP without ENDLOOP");
    Require(ioContext, !isOpen(Opcode::REP), "REP without ENDREP");
    Require(ioContext, !isOpen(Opcode::IF) && !isOpen(Opcode::ELSE), "IF without ENDIF");
    // Drops the blocks that were left open, so that they aren't reported again at a later RET.
    ioContext.blockCount = 0;
}

void ValidateCall(TranslatorContext& ioContext)
{
    if (ioContext.instruction.opcode == Opcode::CALLNZ)
        Require(ioContext, IsCondition(ioContext.instruction.sources[1]),
                "CALLNZ argument isn't constbool or predicate register");
    CheckLabel(ioContext);
    CheckCallLoopContext(ioContext);
}

void ValidateLabel(TranslatorContext& ioContext)
{
    const Register label{kLabel, ioContext.instruction.sources[0].reg.number};
    // previousOpcode is the last instruction that was finished, so a LABEL is accepted only
    // directly after a RET, where the main program or the previous subroutine ends.
    Require(ioContext, ioContext.previousOpcode == Opcode::RET, "LABEL not followed by a RET");
    CheckLabel(ioContext);
    // Must come before the label is added, or each label would find itself and count as a
    // duplicate.
    Require(ioContext, !FindRegister(ioContext.definedRegisters, label), "LABEL l%d is already defined", label.number);
    FindOrAddRegister(ioContext, ioContext.definedRegisters, label);
}

void ValidateLoop(TranslatorContext& ioContext)
{
    const auto& sources = ioContext.instruction.sources;
    if (Require(ioContext, sources[0].reg.type == kLoopCounter, "LOOP argument isn't loop register") &&
        Require(ioContext, sources[1].reg.type == kIntegerConstant, "LOOP argument isn't constint register")) {
        ++ioContext.loopCount;
        OpenBlock(ioContext, Opcode::LOOP);
    }
}

void ValidateEndLoop(TranslatorContext& ioContext)
{
    EndBlock(ioContext, IsInnermost(ioContext, Opcode::LOOP), "ENDLOOP without LOOP");
    --ioContext.loopCount;
}

void ValidateRep(TranslatorContext& ioContext)
{
    Require(ioContext, ioContext.instruction.sources[0].reg.type == kIntegerConstant,
            "REP argument isn't constint register");
    // Records the deepest nesting, not the total: two nested REPs give 2, two in a row give 1.
    ioContext.highestRepCount = std::max(ioContext.highestRepCount, ++ioContext.repCount);
    OpenBlock(ioContext, Opcode::REP);
}

void ValidateEndRep(TranslatorContext& ioContext)
{
    EndBlock(ioContext, IsInnermost(ioContext, Opcode::REP), "ENDREP without REP");
    --ioContext.repCount;
}

void ValidateIf(TranslatorContext& ioContext)
{
    const SourceArgInfo& condition = ioContext.instruction.sources[0];
    if (Require(ioContext, IsCondition(condition), "IF src0 must be CONSTBOOL or PREDICATE"))
        Require(ioContext, condition.swizzle.IsReplicate(), "IF src0 must have replicate swizzle");
    // The block is opened even when the condition is wrong, so that the matching ENDIF doesn't
    // raise a second error.
    OpenBlock(ioContext, Opcode::IF);
}

void ValidateIfc(TranslatorContext& ioContext)
{
    const auto& sources = ioContext.instruction.sources;
    if (Require(ioContext, sources[0].swizzle.IsReplicate(), "IFC src0 must have replicate swizzle"))
        Require(ioContext, sources[1].swizzle.IsReplicate(), "IFC src1 must have replicate swizzle");
    // Pushed as a plain IF, so ELSE and ENDIF need not know which of the two opened the block.
    OpenBlock(ioContext, Opcode::IF);
}

void ValidateElse(TranslatorContext& ioContext)
{
    // Replacing the opener keeps the depth and the label count as they are. It also rejects a
    // second ELSE, since the innermost block is then no longer an IF.
    if (Require(ioContext, IsInnermost(ioContext, Opcode::IF), "ELSE without IF"))
        ioContext.blocks[ioContext.blockCount - 1].opener = Opcode::ELSE;
}

void ValidateEndIf(TranslatorContext& ioContext)
{
    EndBlock(ioContext, IsInnermost(ioContext, Opcode::IF) || IsInnermost(ioContext, Opcode::ELSE), "ENDIF without IF");
}

void ValidateBreak(TranslatorContext& ioContext)
{
    // The loop need not be the innermost block; a BREAK inside an IF inside a LOOP is accepted.
    RequireLoop(ioContext, "BREAK");
}

void ValidateBreakC(TranslatorContext& ioContext)
{
    const auto& sources = ioContext.instruction.sources;
    if (Require(ioContext, sources[0].swizzle.IsReplicate(), "BREAKC src1 must have replicate swizzle") &&
        Require(ioContext, sources[1].swizzle.IsReplicate(), "BREAKC src2 must have replicate swizzle"))
        RequireLoop(ioContext, "BREAKC");
}

void ValidateBreakP(TranslatorContext& ioContext)
{
    const SourceArgInfo& condition = ioContext.instruction.sources[0];
    if (Require(ioContext, condition.reg.type == kPredicate, "BREAKP argument isn't predicate register") &&
        Require(ioContext, condition.swizzle.IsReplicate(), "BREAKP without replicate swizzzle"))
        RequireLoop(ioContext, "BREAKP");
}

} // namespace NuvexaIF::shader
