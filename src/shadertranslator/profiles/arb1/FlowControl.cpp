/*
 * Turns flow-control opcodes into ARB assembly lines, by finding the opcode in a table that pairs
 * it with an emitter and the wording of its refusal. Targets with structured flow get IF, REP and
 * BRK directly; other branching programs get condition-code tests and BRA to numbered labels.
 * Those labels live in the block that the IF or REP opened, so ELSE, BREAK and the closing
 * instructions depend on what the opener stored there.
 */
#include "shadertranslator/profiles/arb1/Emitters.h"

#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/arb1/Operands.h"

namespace NuvexaIF::shader::arb1 {
namespace {

using enum Opcode;

// Needs at least one open block. The block of an IF or REP is already on the stack when its
// emitter runs, while ENDIF and ENDREP find theirs in endedBlock.
Block& InnermostBlock(TranslatorContext& ioContext)
{
    return ioContext.blocks[ioContext.blockCount - 1];
}

int NewLabel(TranslatorContext& ioContext)
{
    return ioContext.profileState.labelCount++;
}

void PlaceLabel(TranslatorContext& ioContext, int inLabel)
{
    WriteLine(ioContext, "branch_label%d:", inLabel);
}

void Jump(TranslatorContext& ioContext, int inLabel, const char* inCondition = "")
{
    WriteLine(ioContext, "BRA branch_label%d%s;", inLabel, inCondition);
}

// The operations ending in C set the condition codes that the IF or the jump then tests. The
// sources come first because building their text may write lines that must precede the test.
void EmitIf(TranslatorContext& ioContext)
{
    const Text left = SourceText(ioContext, 0);
    if (ioContext.instruction.opcode == IF) {
        WriteLine(ioContext, "MOVC %s.x, %s;", TakeScratch(ioContext), left);
    } else {
        const Text right = SourceText(ioContext, 1);
        WriteLine(ioContext, "%s %s.x, %s, %s;",
                  ComparisonText(ioContext, {"SGTC", "SEQC", "SGEC", "SLTC", "SNEC", "SLEC"}), TakeScratch(ioContext),
                  left, right);
    }
    if (HasStructuredFlow(ioContext))
        return WriteLine(ioContext, "IF NE.x;");
    // Without IF the sense is inverted: a zero result jumps past the body.
    Jump(ioContext, InnermostBlock(ioContext).exitLabel = NewLabel(ioContext), " (EQ.x)");
}

void EmitElse(TranslatorContext& ioContext)
{
    if (HasStructuredFlow(ioContext))
        return WriteLine(ioContext, "ELSE;");
    Block& block = InnermostBlock(ioContext);
    // The old label must be read before it is replaced. If IF jumped to label 0, ELSE writes a
    // jump to label 1 and then places label 0, so the first branch skips the second; ENDIF places
    // label 1.
    const int elseLabel = block.exitLabel;
    Jump(ioContext, block.exitLabel = NewLabel(ioContext));
    PlaceLabel(ioContext, elseLabel);
}

void EmitEndIf(TranslatorContext& ioContext)
{
    if (HasStructuredFlow(ioContext))
        return WriteLine(ioContext, "ENDIF;");
    PlaceLabel(ioContext, ioContext.endedBlock.exitLabel);
}

void EmitRep(TranslatorContext& ioContext)
{
    const Text count = SourceText(ioContext, 0);
    if (HasStructuredFlow(ioContext))
        return WriteLine(ioContext, "REP %s;", count);
    Block& block = InnermostBlock(ioContext);
    block.startLabel = NewLabel(ioContext);
    block.exitLabel = NewLabel(ioContext);
    // repCount already includes this loop, so the outermost one counts in rep0. A count of zero or
    // less skips the body.
    WriteLine(ioContext, "MOVC rep%d.x, %s;", ioContext.repCount - 1, count);
    Jump(ioContext, block.exitLabel, " (LE.x)");
    PlaceLabel(ioContext, block.startLabel);
}

void EmitEndRep(TranslatorContext& ioContext)
{
    if (HasStructuredFlow(ioContext))
        return WriteLine(ioContext, "ENDREP;");
    // The loop has left repCount by now, so the same counter needs no minus one here. From a count
    // of 3 the body runs at 3, 2 and 1, then 0 falls through.
    WriteLine(ioContext, "SUBC rep%d.x, rep%d.x, 1.0;", ioContext.repCount, ioContext.repCount);
    Jump(ioContext, ioContext.endedBlock.startLabel, " (GT.x)");
    PlaceLabel(ioContext, ioContext.endedBlock.exitLabel);
}

void EmitBreak(TranslatorContext& ioContext)
{
    if (HasStructuredFlow(ioContext))
        return WriteLine(ioContext, "BRK;");
    // Walks outwards past enclosing IF blocks to the nearest REP.
    for (int depth = ioContext.blockCount; depth-- > 0;) {
        if (ioContext.blocks[depth].opener == REP)
            return Jump(ioContext, ioContext.blocks[depth].exitLabel);
    }
}

void EmitCall(TranslatorContext& ioContext)
{
    const bool conditional = ioContext.instruction.opcode == CALLNZ;
    if (conditional) {
        const Text condition = SourceText(ioContext, 1);
        WriteLine(ioContext, "MOVC %s, %s;", TakeScratch(ioContext), condition);
    }
    WriteLine(ioContext, conditional ? "CAL %s (NE.x);" : "CAL %s;",
              RegisterName(ioContext, GetCalledLabel(ioContext)));
}

// A plain program cannot call, so all of its subroutines are left out.
void EmitLabel(TranslatorContext& ioContext)
{
    BeginSubroutine(ioContext);
    WriteLine(ioContext, "%s:", RegisterName(ioContext, ioContext.instruction.sources[0].reg));
}

void EmitReturn(TranslatorContext& ioContext)
{
    if (ioContext.profileState.branching)
        WriteLine(ioContext, "RET;");
    ioContext.section = Section::kBody;
}

struct FlowInstruction {
    Opcode opcode;
    void (*emit)(TranslatorContext&);
    const char* refusingProfile; // As the error of a plain program names it. Null when it needs no branching.
};

constexpr FlowInstruction kFlowInstructions[] = {
    {IF, EmitIf, "arb1"},       {IFC, EmitIf, "arb1"},        {ELSE, EmitElse, "arb1"},   {ENDIF, EmitEndIf, "arb1"},
    {REP, EmitRep, "this"},     {ENDREP, EmitEndRep, "this"}, {BREAK, EmitBreak, "arb1"}, {CALL, EmitCall, "arb1"},
    {CALLNZ, EmitCall, "arb1"}, {LABEL, EmitLabel, nullptr},  {RET, EmitReturn, nullptr},
};

} // namespace

bool EmitFlowControl(TranslatorContext& ioContext)
{
    const auto* row = std::ranges::find(kFlowInstructions, ioContext.instruction.opcode, &FlowInstruction::opcode);
    if (row == std::end(kFlowInstructions))
        return false;
    // A null refusingProfile makes the condition true, so it is not needed for the message. A
    // refused instruction still counts as handled.
    if (Require(ioContext, ioContext.profileState.branching || !row->refusingProfile,
                "branching unsupported in %s profile", row->refusingProfile))
        row->emit(ioContext);
    return true;
}

} // namespace NuvexaIF::shader::arb1
