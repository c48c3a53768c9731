/*
 * Reports instructions and programs that were translated without an error but say something the
 * OpenGL languages have no form for. The instruction check judges what the current instruction
 * writes and reads against the register and loop state gathered so far, so it has to run while
 * that instruction is still in hand. The program check relies on totals that are complete only at
 * the end: definitions, samplers and the calls between subroutines. Nothing is returned, as
 * failures go to the context as translator errors.
 */
#include "shadertranslator/profiles/Expressibility.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/ShaderProfile.h"

#include <utility>

namespace NuvexaIF::shader {
namespace {

using enum Opcode;
using enum RegisterType;

// Inside a subroutine the loop may be around the call instead of in the subroutine's own text, so
// the recorded call site counts as well. The subroutine in hand must already be among the used
// registers, because the result of the lookup is used at once.
bool HasLoopCounter(const TranslatorContext& inContext)
{
    const std::optional<Register> subroutine = inContext.profileState.subroutine;
    return inContext.loopCount > 0 ||
           (subroutine && FindRegister(inContext.usedRegisters, *subroutine)->callSite != CallSite::kOutsideLoop);
}

bool HoldsNumbers(const TranslatorContext& inContext, Register inRegister, Outputs inOutputs)
{
    switch (inRegister.type) {
    case kTemporary:
    case kConstant:
    case kMiscellaneous:
        return true;
    case kTexture:
        return IsPixelShader(inContext);
    case kLoopCounter:
        return HasLoopCounter(inContext);
    case kInput: {
        // Only these two usages pass from a vertex shader to a pixel shader.
        const RegisterEntry* input = FindRegister(inContext.attributes, inRegister);
        // An input that has no attribute entry is let through, as is every input of a vertex
        // shader.
        return !IsPixelShader(inContext) || !input || input->usage == Usage::kTexCoord || input->usage == Usage::kColor;
    }
    default:
        return IsOutputRegister(inRegister.type) && inOutputs == Outputs::kReadable;
    }
}

// Validation has seen to the register types of labels, conditions and counts.
bool CanRead(const TranslatorContext& inContext, int inSource, Outputs inOutputs)
{
    const Opcode opcode = inContext.instruction.opcode;
    const SourceArgInfo& source = inContext.instruction.sources[inSource];
    if (opcode == CALL || opcode == LABEL || opcode == LOOP || opcode == REP)
        return source.modifier == SourceModifier::kNone;
    if (opcode == IF || opcode == BREAKP || opcode == CALLNZ)
        return source.modifier == SourceModifier::kNone || source.modifier == SourceModifier::kNot;
    if (inSource == 1 && (opcode == TEXLD || opcode == TEXLDL || opcode == TEXLDD))
        return source.reg.type == kSampler;

    // The loop counter can index only where a loop supplies it, and any other index only in a
    // vertex shader. The answer matters only if the source is relative.
    const bool hasIndex = source.index.type == kLoopCounter ? HasLoopCounter(inContext) : !IsPixelShader(inContext);
    return HoldsNumbers(inContext, source.reg, inOutputs) && source.modifier != SourceModifier::kNot &&
           (hasIndex || !source.relative);
}

bool CanWrite(const TranslatorContext& inContext)
{
    const DestArgInfo& destination = inContext.instruction.destination;
    const Opcode opcode = GetArithmeticOpcode(inContext);
    if (opcode == SETP || opcode == MOVA)
        return !(destination.modifiers & kSaturate) && destination.shift == 0;
    // TEXKILL names the register that it tests as its destination, so it passes in every pixel
    // shader version. Other writes to a texture register pass only below version 1.4.
    if (destination.reg.type == kTexture)
        return IsPixelShader(inContext) && (opcode == TEXKILL || !IsAtLeast(inContext, 1, 4));
    if (destination.reg.type == kDepthOutput)
        return destination.reg.number == 0;
    return destination.reg.type == kTemporary || IsOutputRegister(destination.reg.type);
}

// Each round lengthens the known chains of calls, and without a circle none is longer than there are labels.
bool HasRecursion(TranslatorContext& ioContext)
{
    // One more than the largest number that the register field can hold, so any label can index
    // the array.
    constexpr size_t kLabelCount = field::kRegisterNumber.Of(UINT32_MAX) + 1;
    const List<SubroutineCall>& calls = ioContext.profileState.nestedCalls;
    const std::span depths = NewArray<size_t>(ioContext.workPool, calls.count > 0 ? kLabelCount : 0);
    // A call puts its callee at least one deeper than its caller. With calls from 1 to 2 and from
    // 2 to 3 the depths settle at 0, 1 and 2, and a round without change ends the loop. With calls
    // from 1 to 2 and from 2 to 1 they climb without settling until they reach the limit. Without
    // calls the array is empty and no round runs.
    for (bool grew = !depths.empty(); std::exchange(grew, false);) {
        for (const auto [caller, callee] : calls) {
            if (depths[callee] > depths[caller])
                continue;
            depths[callee] = depths[caller] + 1;
            if (depths[callee] >= kLabelCount)
                return true;
            grew = true;
        }
    }
    return false;
}

} // namespace

void CheckInstructionExpressible(TranslatorContext& ioContext, Outputs inOutputs)
{
    if (HasFailed(ioContext))
        return;
    const Instruction& instruction = ioContext.instruction;
    const auto require = [&](bool inCondition, const char* inVerb, Register inRegister) {
        if (!inCondition)
            AddTranslatorError(ioContext, "%s cannot %s %s like this in %s profile", InstructionName(ioContext), inVerb,
                               RegisterName(ioContext, inRegister), ioContext.profile->name);
    };
    Require(ioContext, ioContext.previousOpcode != RET || instruction.opcode == LABEL, "RET not followed by a LABEL");
    if (instruction.hasDestination)
        require(CanWrite(ioContext), "write", instruction.destination.reg);
    for (int source = 0; source < CountSourcesRead(instruction); ++source)
        require(CanRead(ioContext, source, inOutputs), "read", instruction.sources[source].reg);

    // The destination's number is also the number of the sampler, whose coordinates these
    // instructions shift in two directions.
    if (instruction.opcode == TEXBEM || instruction.opcode == TEXBEML)
        Require(ioContext, FindSamplerKind(ioContext, instruction.destination.reg.number) == SamplerKind::k2D,
                "%s needs a 2D sampler", InstructionName(ioContext));
}

void CheckProgramExpressible(TranslatorContext& ioContext)
{
    const auto isConstant = [](const RegisterEntry& inEntry) { return IsConstantRegister(inEntry.reg.type); };
    // Two definitions of one constant add two values but only one register entry, so the counts
    // then differ.
    const size_t definedCount = std::ranges::count_if(ioContext.definedRegisters, isConstant);
    Require(ioContext, definedCount == ioContext.constants.count, "a constant is defined twice");
    Require(ioContext, !ioContext.samplerChangedKind, "a sampler is used with two texture types");
    Require(ioContext, !HasRecursion(ioContext), "a subroutine calls itself");
}

} // namespace NuvexaIF::shader
