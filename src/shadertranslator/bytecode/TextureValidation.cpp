/*
 * Checks texture instructions beyond their syntax and records the samplers and texture coordinates
 * that they imply. Each check reads the instruction in the context and reports through Require,
 * which marks the token as failed but lets the function go on. A texture matrix spans several
 * instructions: pads leave their rows in pad3x2 or pads3x3, and the instruction that completes the
 * matrix demands them and sets resetPads. Sampler kinds are looked up after AddSampler has run,
 * since the caller's map may have overridden them.
 */
#include "shadertranslator/bytecode/Validation.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"

namespace NuvexaIF::shader {
namespace {

using enum RegisterType;

void RequireEarlyModel(TranslatorContext& ioContext)
{
    // Versions compare by major number first, so 2.0 and 3.0 are refused along with 1.4.
    Require(ioContext, !IsAtLeast(ioContext, 1, 4), "%s opcode not available after Shader Model 1.3",
            InstructionName(ioContext));
}

void AddTextureCoordinate(TranslatorContext& ioContext, int inNumber)
{
    AddAttribute(ioContext, {kTexture, inNumber}, Usage::kTexCoord, inNumber);
}

// Before version 1.4 a texture register brings the coordinates and the sampler of its own number.
void CheckTextureRegisters(TranslatorContext& ioContext, SamplerKind inKind, bool inBumpEnvironment = false)
{
    const char* name = InstructionName(ioContext);
    const Register destination = ioContext.instruction.destination.reg;
    const Register source = ioContext.instruction.sources[0].reg;
    Require(ioContext, destination.type == kTexture, "%s destination must be a texture register", name);
    Require(ioContext, source.type == kTexture, "%s source must be a texture register", name);
    // The order is strict: t1 may read t0, but neither itself nor t2.
    Require(ioContext, source.number < destination.number, "%s dest must be a higher register than source", name);

    // kNone comes from instructions that compute a coordinate without sampling, so their stage
    // gets no sampler.
    if (inKind != SamplerKind::kNone)
        AddSampler(ioContext, destination.number, inKind, inBumpEnvironment);
    AddTextureCoordinate(ioContext, destination.number);
    AddTextureCoordinate(ioContext, source.number);
}

TextureMatrixRow CheckPad(TranslatorContext& ioContext)
{
    RequireEarlyModel(ioContext);
    CheckTextureRegisters(ioContext, SamplerKind::kNone);
    // A later instruction writes the row, and must not meet what this one was refused for.
    if (HasFailed(ioContext))
        return {};
    return {ioContext.instruction.destination.reg, ioContext.instruction.sources[0]};
}

std::optional<SamplerKind> DestinationSamplerKind(const TranslatorContext& inContext)
{
    return FindSamplerKind(inContext, inContext.instruction.destination.reg.number);
}

void CountCubeLookup(TranslatorContext& ioContext)
{
    // The second source is the sampler. One that was never declared compares unequal to kCube and
    // adds nothing.
    if (FindSamplerKind(ioContext, ioContext.instruction.sources[1].reg.number) == SamplerKind::kCube)
        ioContext.instructionCount += 3;
}

} // namespace

void ValidateTexCrd(TranslatorContext& ioContext)
{
    Require(ioContext, !IsAtLeast(ioContext, 2, 0), "TEXCRD in Shader Model >= 2.0");
}

void ValidateTexKill(TranslatorContext& ioContext)
{
    // The register to test sits in the destination slot, though TEXKILL reads it.
    const DestArgInfo& tested = ioContext.instruction.destination;
    if (Require(ioContext, tested.mask == kMaskXYZW, "TEXKILL writemask must be .xyzw"))
        Require(ioContext, tested.reg.type == kTemporary || tested.reg.type == kTexture,
                "TEXKILL must use a temp or texture register");
}

void ValidateTexLd(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    // Before 1.4 one number serves for everything: tex t1 declares sampler 1 as 2D and TEXCOORD1.
    // Version 1.4 itself gets neither these declarations nor the checks below.
    if (!IsAtLeast(ioContext, 1, 4)) {
        Require(ioContext, instruction.destination.reg.type == kTexture, "TEX param must be a texture register");
        AddSampler(ioContext, instruction.destination.reg.number, SamplerKind::k2D);
        AddTextureCoordinate(ioContext, instruction.destination.reg.number);
    }
    if (!IsAtLeast(ioContext, 2, 0))
        return;

    const SourceArgInfo& coordinate = instruction.sources[0];
    const SourceArgInfo& sampler = instruction.sources[1];
    // Chained, so that just the first fault is reported. The controls may be 0, 1 for projected or
    // 2 for biased; 3 is refused.
    if (Require(ioContext, coordinate.modifier == SourceModifier::kNone, "TEXLD src0 must have no modifiers") &&
        Require(ioContext, sampler.reg.type == kSampler, "TEXLD src1 must be sampler register") &&
        Require(ioContext, sampler.modifier == SourceModifier::kNone, "TEXLD src1 must have no modifiers"))
        Require(ioContext, instruction.controls <= kLookupBiased, "TEXLD has unknown control bits");
    if (!IsAtLeast(ioContext, 3, 0) &&
        Require(ioContext, coordinate.swizzle.IsIdentity(), "TEXLD src0 must not swizzle"))
        Require(ioContext, sampler.swizzle.IsIdentity(), "TEXLD src1 must not swizzle");
    CountCubeLookup(ioContext);
}

void ValidateTexLdl(TranslatorContext& ioContext)
{
    if (Require(ioContext, IsAtLeast(ioContext, 3, 0), "TEXLDL in version < Shader Model 3.0") &&
        Require(ioContext, ioContext.instruction.sources[1].reg.type == kSampler,
                "TEXLDL src1 must be sampler register"))
        CountCubeLookup(ioContext);
}

void ValidateTexBem(TranslatorContext& ioContext)
{
    RequireEarlyModel(ioContext);
    Require(ioContext, IsAtLeast(ioContext, 1, 2) || ioContext.instruction.sources[0].modifier != SourceModifier::kSign,
            "%s forbids _bx2 on source reg before ps_1_2", InstructionName(ioContext));
    // For texbem t1, t0 this declares sampler 1 as 2D with its bump environment flag, then
    // TEXCOORD1 and TEXCOORD0.
    CheckTextureRegisters(ioContext, SamplerKind::k2D, true);
}

void ValidateTexM3x2Pad(TranslatorContext& ioContext)
{
    // A refused pad still stores a blank row, so TEXM3X2TEX does not report a missing pad on top
    // of the first error.
    ioContext.pad3x2 = CheckPad(ioContext);
}

void ValidateTexM3x2Tex(TranslatorContext& ioContext)
{
    RequireEarlyModel(ioContext);
    Require(ioContext, ioContext.pad3x2.has_value(), "TEXM3X2TEX opcode without matching TEXM3X2PAD");
    CheckTextureRegisters(ioContext, SamplerKind::k2D);
    ioContext.resetPads = true;
    Require(ioContext, DestinationSamplerKind(ioContext) == SamplerKind::k2D, "TEXM3X2TEX needs a 2D sampler");
}

void ValidateTexM3x3Pad(TranslatorContext& ioContext)
{
    const TextureMatrixRow row = CheckPad(ioContext);
    // The first pad fills slot 0 and the second slot 1. A third picks slot 1 again, finds it full
    // and is dropped.
    if (auto& pad = ioContext.pads3x3[ioContext.pads3x3[0] ? 1 : 0]; !pad)
        pad = row;
}

void ValidateTexM3x3(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    const char* name = InstructionName(ioContext);
    const bool samples = instruction.opcode != Opcode::TEXM3X3;
    Require(ioContext, samples || IsAtLeast(ioContext, 1, 2), "TEXM3X3 opcode not available in Shader Model 1.1");
    RequireEarlyModel(ioContext);
    // Slot 1 is filled after slot 0, so testing it proves that both rows are there.
    Require(ioContext, ioContext.pads3x3[1].has_value(), "%s opcode without matching TEXM3X3PADs", name);
    // Cube is what gets declared. The sampler map may turn it into a volume, which the test below
    // accepts too.
    CheckTextureRegisters(ioContext, samples ? SamplerKind::kCube : SamplerKind::kNone);
    ioContext.resetPads = true;

    const std::optional<SamplerKind> kind = DestinationSamplerKind(ioContext);
    Require(ioContext, !samples || kind == SamplerKind::kCube || kind == SamplerKind::kVolume,
            "%s needs a 3D or Cubemap sampler", name);
    if (instruction.opcode == Opcode::TEXM3X3SPEC)
        Require(ioContext, instruction.sources[1].reg.type == kConstant,
                "TEXM3X3SPEC final arg must be a constant register");
}

} // namespace NuvexaIF::shader
