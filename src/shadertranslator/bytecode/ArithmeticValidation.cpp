/*
 * Checks the context's current instruction against the rules of its opcode and of the shader
 * version. A broken rule is recorded through Require, whose answer lets a function skip the checks
 * that follow. Some functions also change the context: they raise the instruction or compare
 * count, or fill in further sources. Each must therefore run just once per instruction, after its
 * operands have been read.
 */
#include "shadertranslator/bytecode/Validation.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"

namespace NuvexaIF::shader {
namespace {

// Passes when all four components select the same one, as .xxxx does and .xyxy does not. The
// source number counts from 0, in the message too.
bool RequireReplicate(TranslatorContext& ioContext, int inSource)
{
    return Require(ioContext, ioContext.instruction.sources[inSource].swizzle.IsReplicate(),
                   "%s src%d must have replicate swizzle", InstructionName(ioContext), inSource);
}

bool RequireUnsaturated(TranslatorContext& ioContext)
{
    // Tests one bit only, so other modifiers pass.
    return Require(ioContext, !(ioContext.instruction.destination.modifiers & kSaturate),
                   "%s destination can't use saturate modifier", InstructionName(ioContext));
}

} // namespace

void ValidateRcp(TranslatorContext& ioContext)
{
    Require(ioContext, ioContext.instruction.sources[0].swizzle.IsReplicate(), "RCP without replicate swizzzle");
}

// Checks nothing: below version 1.4 a DP4 weighs one more in the instruction count.
void ValidateDp4(TranslatorContext& ioContext)
{
    if (!IsAtLeast(ioContext, 1, 4))
        ++ioContext.instructionCount;
}

void ValidateLog(TranslatorContext& ioContext)
{
    RequireReplicate(ioContext, 0);
}

void ValidateFrc(TranslatorContext& ioContext)
{
    const Mask mask = ioContext.instruction.destination.mask;
    // Saturation is refused in every version, the mask only below 2.0. A saturated destination
    // gives just the first error.
    if (RequireUnsaturated(ioContext) && !IsAtLeast(ioContext, 2, 0))
        Require(ioContext, mask == kMaskY || mask == kMaskXY, "FRC writemask must be .y or .xy for shader model 1.x");
}

// The instruction names only the first row of its matrix, and the other rows lie in the registers
// after it. The mask needs one component per row: three rows give (1 << 3) - 1 = 7, which is .xyz.
void ValidateMatrix(TranslatorContext& ioContext)
{
    Instruction& instruction = ioContext.instruction;
    const int rows = GetMatrixShape(instruction.opcode).rows;
    const Text wanted = instruction.opcode == Opcode::M4X4 ? Format("full") : Format(".%.*s", rows, kComponentLetters);
    Require(ioContext, instruction.destination.mask == (1u << rows) - 1, "%s writemask must be %s",
            InstructionName(ioContext), wanted);

    for (int row = 1; row < rows; ++row) {
        // Each row is copied from the untouched first one, so row is the whole offset. With three
        // rows starting at c4, sources 2 and 3 become c5 and c6, with the same swizzle and
        // modifiers. Each is passed to UseRegister, as the shader never names it.
        SourceArgInfo& source = instruction.sources[1 + row] = instruction.sources[1];
        source.reg.number += row;
        UseRegister(ioContext, source.reg);
    }
}

void ValidatePow(TranslatorContext& ioContext)
{
    if (RequireReplicate(ioContext, 0))
        RequireReplicate(ioContext, 1);
}

void ValidateSinCos(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    const Mask mask = instruction.destination.mask;
    // As numbers, x is 1, y is 2 and both are 3, so the range admits just these. An empty mask and
    // any with z or w fall outside. From version 3.0 on, the constant sources are not looked at.
    if (!Require(ioContext, mask >= kMaskX && mask <= kMaskXY, "SINCOS write mask must be .x or .y or .xy") ||
        !RequireReplicate(ioContext, 0) || !RequireUnsaturated(ioContext) || IsAtLeast(ioContext, 3, 0))
        return;
    for (const int source : {1, 2}) {
        if (!Require(ioContext, instruction.sources[source].reg.type == RegisterType::kConstant,
                     "SINCOS src%d must be constfloat", source))
            return;
    }
    Require(ioContext, instruction.sources[1].reg != instruction.sources[2].reg,
            "SINCOS src1 and src2 must be different registers");
}

void ValidateMova(TranslatorContext& ioContext)
{
    Require(ioContext, ioContext.instruction.destination.reg.type == RegisterType::kAddress,
            "MOVA argument isn't address register");
}

// From 2.0 on the instruction is refused, in 1.4 any condition will do, and below that only r0.a,
// where component 3 is alpha.
void ValidateCnd(TranslatorContext& ioContext)
{
    const SourceArgInfo& condition = ioContext.instruction.sources[0];
    Require(ioContext, !IsAtLeast(ioContext, 2, 0), "CND not allowed in this shader model");
    if (!IsAtLeast(ioContext, 1, 4)) {
        Require(ioContext, condition.reg == kFirstTemporary && condition.swizzle == Swizzle::Replicate(3),
                "CND src must be r0.a in this shader model");
    }
}

// Compares are counted in every version, but the limits apply only below 1.4, where the fourth one
// is an error and each also weighs one more in the instruction count.
void ValidateCmp(TranslatorContext& ioContext)
{
    ++ioContext.compareCount;
    if (IsAtLeast(ioContext, 1, 4))
        return;
    const Instruction& instruction = ioContext.instruction;
    Require(ioContext, ioContext.compareCount <= 3, "only 3 CMP instructions allowed in this shader model");
    // Entries past sourceCount are not operands of this instruction and must not be compared.
    for (const SourceArgInfo& source : std::span(instruction.sources).first(instruction.sourceCount))
        Require(ioContext, source.reg != instruction.destination.reg,
                "CMP dest can't match sources in this shader model");
    ++ioContext.instructionCount;
}

// Only the last source, the number added to the dot product, has to be a single component.
void ValidateDp2Add(TranslatorContext& ioContext)
{
    RequireReplicate(ioContext, 2);
}

void ValidateSetp(TranslatorContext& ioContext)
{
    Require(ioContext, ioContext.instruction.destination.reg.type == RegisterType::kPredicate,
            "SETP argument isn't predicate register");
}

} // namespace NuvexaIF::shader
