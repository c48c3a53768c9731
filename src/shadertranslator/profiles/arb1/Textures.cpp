/*
 * Writes the ARB lines for texture lookups, bump-mapped lookups, texture matrices and TEXKILL.
 * EmitTextureOperation picks the emitter by opcode, and the emitters compute coordinates in
 * scratches or in the destination register before a lookup. The instructions without a sampler
 * operand use the sampler numbered like their destination. Final results mostly pass through
 * EmitOperation, which applies the destination's shift, saturation and mask.
 */
#include "shadertranslator/profiles/arb1/Emitters.h"

#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/arb1/Operands.h"

namespace NuvexaIF::shader::arb1 {
namespace {

// The operands that name a sampler.
Text TextureText(TranslatorContext& ioContext, int inNumber)
{
    // An undeclared sampler yields one error, not two, since the check on the target is made only
    // when a kind was found. Text is returned in either case, with an empty target if none is
    // known.
    const std::optional<SamplerKind> kind = FindSamplerKind(ioContext, inNumber);
    const char* target = SamplerKindText(kind, {"2D", "CUBE", "3D"});
    if (Require(ioContext, kind.has_value(), "TEXLD using undeclared sampler"))
        Require(ioContext, target, "unknown texture type");
    return Format("texture[%d], %s", inNumber, target ? target : "");
}

Text OwnName(const TranslatorContext& inContext)
{
    return RegisterName(inContext, inContext.instruction.destination.reg);
}

// Before version 1.4 the sampler is the one numbered like the destination.
void LookUpOwnSampler(TranslatorContext& ioContext, const Text& inCoordinates)
{
    EmitOperation(
        ioContext, "TEX",
        Format("%s, %s", inCoordinates, TextureText(ioContext, ioContext.instruction.destination.reg.number)));
}

// Source 0 holds the coordinates, source 1 the sampler, and sources 2 and 3 the gradients. These
// are read only on request, so in a program without branching TEXLDD becomes a plain TEX.
void EmitLookup(TranslatorContext& ioContext, const char* inOperation, bool inWithGradients = false)
{
    const SourceArgInfo& sampler = ioContext.instruction.sources[1];
    Require(ioContext, sampler.swizzle.IsIdentity(), "BUG: can't handle TEXLD with sampler swizzle at the moment");
    Text operands = SourceText(ioContext, 0);
    for (int gradient = 2; inWithGradients && gradient <= 3; ++gradient)
        operands = Format("%s, %s", operands, SourceText(ioContext, gradient));
    EmitOperation(ioContext, inOperation, Format("%s, %s", operands, TextureText(ioContext, sampler.reg.number)));
}

// From 2.0 on, the controls choose a projected, biased or plain lookup. Before 1.4 the destination
// register holds the coordinates on entry and the colour afterwards.
void EmitTexLd(TranslatorContext& ioContext)
{
    const uint32_t controls = ioContext.instruction.controls;
    if (IsAtLeast(ioContext, 2, 0))
        EmitLookup(ioContext, controls == kLookupProjected ? "TXP" : controls == kLookupBiased ? "TXB" : "TEX");
    else if (Require(ioContext, !IsAtLeast(ioContext, 1, 4), "TEXLD == Shader Model 1.4 unimplemented."))
        LookUpOwnSampler(ioContext, OwnName(ioContext));
}

void EmitTexLdl(TranslatorContext& ioContext)
{
    const ProfileState& state = ioContext.profileState;
    const bool pixel = IsPixelShader(ioContext);
    if (RequireSupport(ioContext, pixel ? state.branching : state.nv3,
                       pixel ? "Pixel shader TEXLDL" : "Vertex shader TEXLDL"))
        EmitLookup(ioContext, "TXL");
}

// Offsets the destination's coordinates by the bump source times a 2x2 matrix, then looks up the
// texture there. TEXBEML also scales the colour by a luminance taken from the bump source.
void EmitBump(TranslatorContext& ioContext)
{
    const int number = ioContext.instruction.destination.reg.number;
    const SourceArgInfo& bump = ioContext.instruction.sources[0];
    SourceArgInfo offsets = bump;
    // A component's selector takes two bits, so the low four bits cover x and y, and multiplying
    // by 0x11 repeats them in the high four: 0100 becomes 01000100.
    offsets.swizzle.bits = (bump.swizzle.bits & 0xF) * 0x11; // Its xyxy.

    const Text offsetsText = SourceText(ioContext, offsets);
    const Text scratch = TakeScratch(ioContext);
    // With matrix m and offsets o, the scratch holds m.x*o.x, m.z*o.y, m.y*o.x and m.w*o.y. The
    // next line adds the first pair into x and the second into y.
    WriteLine(ioContext, "MUL %s, s%d_texbem.xzyw, %s;", scratch, number, offsetsText);
    WriteLine(ioContext, "ADD %s.xy, %s.xzxx, %s.ywxx;", scratch, scratch, scratch);
    WriteLine(ioContext, "ADD %s.xy, %s, %s;", scratch, scratch, OwnName(ioContext));
    if (ioContext.instruction.opcode == Opcode::TEXBEM)
        return EmitOperation(ioContext, "TEX", Format("%s, texture[%d], 2D", scratch, number));

    const Text color = TakeScratch(ioContext);
    WriteLine(ioContext, "TEX %s, %s, texture[%d], 2D;", color, scratch, number);
    // The scratch is free again once the lookup has used its coordinates. The third bump component
    // is scaled by x and raised by y: 0.5 with a scale of 0.5 and an offset of 0.25 gives 0.5.
    WriteLine(ioContext, "MAD %s, %s, s%d_texbeml.xxxx, s%d_texbeml.yyyy;", scratch,
              ScalarSourceText(ioContext, bump, 2), number, number);
    EmitOperation(ioContext, "MUL", Format("%s, %s", color, scratch));
}

Text ReadEyeRay(TranslatorContext& ioContext, const std::array<TextureMatrixRow, 3>& inRows)
{
    const Text eye = TakeScratch(ioContext);
    if (ioContext.instruction.opcode == Opcode::TEXM3X3SPEC) {
        WriteLine(ioContext, "MOV %s, %s;", eye, SourceText(ioContext, 1));
        return eye;
    }
    // The eye ray is spread over the w components of the three rows' coordinates. The matrix
    // products write only x, y and z, so these are still intact.
    for (int row = 0; row < 3; ++row)
        WriteLine(ioContext, "MOV %s.%c, %s.w;", eye, kComponentLetters[row],
                  RegisterName(ioContext, inRows[row].coordinate));
    return eye;
}

// 2 (N . E) / (N . N) N - E
Text Reflect(TranslatorContext& ioContext, const Text& inNormal, const Text& inEye)
{
    // Dividing by N . N means the normal need not have unit length. For N = (0, 0, 2) and E = (1,
    // 0, 1), x goes from 2 to 0.5 to 1, and the ray is (-1, 0, 1).
    const Text ray = TakeScratch(ioContext);
    WriteLine(ioContext, "DP3 %s.x, %s, %s;", ray, inNormal, inEye);
    WriteLine(ioContext, "DP3 %s.y, %s, %s;", ray, inNormal, inNormal);
    WriteLine(ioContext, "RCP %s.y, %s.y;", ray, ray);
    WriteLine(ioContext, "MUL %s.x, %s.x, %s.y;", ray, ray, ray);
    WriteLine(ioContext, "MUL %s.x, %s.x, { 2.0, 2.0, 2.0, 2.0 };", ray, ray);
    WriteLine(ioContext, "MAD %s, %s.x, %s, -%s;", ray, ray, inNormal, inEye);
    return ray;
}

// The products replace the destination's coordinate, so its own row goes first.
void EmitTextureMatrix(TranslatorContext& ioContext)
{
    using enum Opcode;
    const Opcode opcode = ioContext.instruction.opcode;
    const std::array<TextureMatrixRow, 3> rows = GetTextureMatrix(ioContext);
    const int rowCount = opcode == TEXM3X2TEX ? 2 : 3;
    const Text own = OwnName(ioContext);
    for (int step = 0; step < rowCount; ++step) {
        // Three rows run in the order 2, 0, 1, and two rows in the order 1, 0.
        const int row = (step + rowCount - 1) % rowCount;
        WriteLine(ioContext, "DP3 %s.%c, %s, %s;", own, kComponentLetters[row],
                  RegisterName(ioContext, rows[row].coordinate), SourceText(ioContext, rows[row].vector));
    }

    if (opcode == TEXM3X3) {
        WriteLine(ioContext, "MOV %s.w, { 1.0, 1.0, 1.0, 1.0 };", own);
        const DestArgInfo& destination = ioContext.instruction.destination;
        // The DP3 lines carry no shift or saturation, so an extra MOV of the register onto itself
        // applies them.
        if (destination.shift != 0 || destination.modifiers & kSaturate)
            EmitOperation(ioContext, "MOV", own);
    } else if (opcode == TEXM3X3SPEC || opcode == TEXM3X3VSPEC) {
        LookUpOwnSampler(ioContext, Reflect(ioContext, own, ReadEyeRay(ioContext, rows)));
    } else {
        LookUpOwnSampler(ioContext, own);
    }
}

} // namespace

bool EmitTextureOperation(TranslatorContext& ioContext)
{
    using enum Opcode;
    const Opcode opcode = ioContext.instruction.opcode;
    const bool branching = ioContext.profileState.branching;
    // Lookups have no half-precision form.
    if (opcode == TEXLD || opcode == TEXLDD || opcode == TEXLDL || opcode == TEXBEM || CompletesTextureMatrix(opcode))
        ioContext.instruction.destination.modifiers &= ~kPartialPrecision;

    // KIL discards when any of its four components is negative; repeating x keeps w out of the
    // test.
    if (opcode == TEXKILL)
        WriteLine(ioContext, "KIL %s.xyzx;", OwnName(ioContext));
    else if (opcode == TEXLD)
        EmitTexLd(ioContext);
    else if (opcode == TEXLDD)
        EmitLookup(ioContext, branching ? "TXD" : "TEX", branching);
    else if (opcode == TEXLDL)
        EmitTexLdl(ioContext);
    else if (opcode == TEXBEM || opcode == TEXBEML)
        EmitBump(ioContext);
    else if (CompletesTextureMatrix(opcode))
        EmitTextureMatrix(ioContext);
    else
        return false;
    return true;
}

} // namespace NuvexaIF::shader::arb1
