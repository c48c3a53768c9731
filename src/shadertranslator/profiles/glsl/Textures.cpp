/*
 * Writes texture lookups, the older bump and matrix instructions, and the pixel kill. Newer
 * shaders name their sampler as a source, while older ones use the sampler and coordinates
 * numbered like the destination. EmitTextureOperation chooses the emitter, the kind of the sampler
 * decides the GLSL function and the width of the coordinates, and results go out through
 * AssignFromVec4. Helper text is written on first need, with flags in the profile state recording
 * that it is there.
 */
#include "shadertranslator/profiles/glsl/Emitters.h"

#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/glsl/Operands.h"

#include <utility>

namespace NuvexaIF::shader::glsl {
namespace {

// Lookups that choose their own level need an extension in a fragment shader.
constexpr const char* kLevelPreamble[] = {
    "#if GL_ARB_shader_texture_lod",
    "#extension GL_ARB_shader_texture_lod : enable",
    "#define texture2DGrad texture2DGradARB",
    "#define texture2DProjGrad texture2DProjGradARB",
    "#define texture3DGrad texture3DGradARB",
    "#define texture3DProjGrad texture3DProjGradARB",
    "#define textureCubeGrad textureCubeGradARB",
    "#elif GL_EXT_gpu_shader4",
    "#extension GL_EXT_gpu_shader4 : enable",
    "#else",
    "#define texture2DGrad(a,b,c,d) texture2D(a,b)",
    "#define texture2DProjGrad(a,b,c,d) texture2DProj(a,b)",
    "#define texture3DGrad(a,b,c,d) texture3D(a,b)",
    "#define texture3DProjGrad(a,b,c,d) texture3DProj(a,b)",
    "#define textureCubeGrad(a,b,c,d) textureCube(a,b)",
    "#endif",
    "",
};

// Dividing by the normal's squared length means that it need not be a unit vector. A normal of (0,
// 0, 2) and an eye ray of (1, 0, 1) give (-1, 0, 1).
constexpr const char* kReflectionFunction[] = {
    "vec3 TEXM3X3SPEC_reflection(const vec3 normal, const vec3 eyeray)",
    "{",
    "\treturn (2.0 * (dot(normal, eyeray) / dot(normal, normal)) * normal) - eyeray;",
    "}",
    "",
};

// Null for a kind that does not exist.
const char* LookupFunction(std::optional<SamplerKind> inKind)
{
    return SamplerKindText(inKind, {"texture2D", "textureCube", "texture3D"});
}

// An empty kind counts as three components, so this can be called before the kind has been
// checked.
Mask CoordinateMask(std::optional<SamplerKind> inKind)
{
    return inKind == SamplerKind::k2D ? kMaskXY : kMaskXYZ;
}

Text SamplerName(const TranslatorContext& inContext, int inNumber)
{
    return VariableName(inContext, {RegisterType::kSampler, inNumber});
}

// Before version 1.4 the sampler is the one numbered like the destination.
Text LookUpOwnSampler(TranslatorContext& ioContext, const Text& inCoordinates)
{
    const int number = ioContext.instruction.destination.reg.number;
    const char* function = LookupFunction(FindSamplerKind(ioContext, number));
    // On failure the coordinates come back unchanged, only so that the caller has text to go on
    // with; the error is already recorded.
    if (!Require(ioContext, function, "unexpected texture type"))
        return inCoordinates;
    return Format("%s(%s, %s)", function, SamplerName(ioContext, number), inCoordinates);
}

void EmitLookup(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    const SourceArgInfo& sampler = instruction.sources[1];
    const std::optional<SamplerKind> kind = FindSamplerKind(ioContext, sampler.reg.number);
    const bool projected = instruction.controls == kLookupProjected;
    // The checks run in this order and stop at the first failure, so one error is reported.
    // Projection is refused for cubes because GLSL has no projective cube lookup.
    if (!Require(ioContext, kind.has_value(), "TEXLD using undeclared sampler") ||
        !Require(ioContext, LookupFunction(kind), "unknown texture type") ||
        !Require(ioContext, !projected || kind != SamplerKind::kCube, "TEXLDP on a cubemap"))
        return;

    const char* variant = "";
    Text level = Format("");
    // The gradients need as many components as the coordinates, so they use the same mask: xy for
    // a 2D texture, xyz otherwise.
    if (instruction.opcode == Opcode::TEXLDD) {
        variant = "Grad";
        level = Format(", %s, %s", SourceText(ioContext, 2, CoordinateMask(kind)),
                       SourceText(ioContext, 3, CoordinateMask(kind)));
    } else if (instruction.opcode == Opcode::TEXLDL || instruction.controls == kLookupBiased) {
        // The w of the coordinates is either the level itself or a bias. Only the former needs a
        // suffix, as in texture2DLod(s, c.xy, c.w); the plain function takes a bias as its
        // optional third argument.
        variant = instruction.opcode == Opcode::TEXLDL ? "Lod" : "";
        level = Format(", %s", SourceText(ioContext, 0, kMaskW));
    }
    // Plain and biased lookups leave the variant empty and need no extension. The preamble goes to
    // the header because extension directives must come before other code.
    if (*variant && !std::exchange(ioContext.profileState.wroteLevelPreamble, true))
        WriteLinesTo(ioContext, Section::kHeader, kLevelPreamble);

    // A projected lookup passes all four components, and GLSL divides by the last one. The
    // sampler's own swizzle is applied to the result, not to the coordinates.
    AssignFromVec4(ioContext,
                   Format("%s%s%s(%s, %s%s)", LookupFunction(kind), projected ? "Proj" : "", variant,
                          SamplerName(ioContext, sampler.reg.number),
                          SourceText(ioContext, 0, projected ? kMaskXYZW : CoordinateMask(kind)), level),
                   sampler.swizzle);
}

void EmitTexLd(TranslatorContext& ioContext)
{
    const Register own = ioContext.instruction.destination.reg;
    if (IsAtLeast(ioContext, 2, 0)) {
        EmitLookup(ioContext);
    } else if (Require(ioContext, !IsAtLeast(ioContext, 1, 4), "TEXLD == Shader Model 1.4 unimplemented.")) {
        // The destination register holds the coordinates until this instruction replaces them with
        // the colour, so its name stands on both sides of the assignment.
        const Text coordinates = Format("%s%s", VariableName(ioContext, own),
                                        ComponentsText(CoordinateMask(FindSamplerKind(ioContext, own.number))));
        AssignFromVec4(ioContext, LookUpOwnSampler(ioContext, coordinates));
    }
}

void EmitBump(TranslatorContext& ioContext)
{
    const Register own = ioContext.instruction.destination.reg;
    const Text sampler = SamplerName(ioContext, own.number);
    // Moves one coordinate by a row of the 2x2 bump matrix, kept as x, z for the first axis and y,
    // w for the second. Coordinates (0.5, 0.5), matrix (0.1, 0.2, 0.3, 0.4) and source (1, 2) give
    // 0.5 + 0.1 + 0.6 = 1.2 and 0.5 + 0.2 + 0.8 = 1.5.
    const auto displaced = [&](char inAxis, char inSecondFactor) {
        return Format("%s.%c + (%s_texbem.%c * %s) + (%s_texbem.%c * %s)", VariableName(ioContext, own), inAxis,
                      sampler, inAxis, SourceText(ioContext, 0, kMaskX), sampler, inSecondFactor,
                      SourceText(ioContext, 0, kMaskY));
    };
    Text value = Format("texture2D(%s, vec2(%s, %s))", sampler, displaced('x', 'z'), displaced('y', 'w'));
    // The luminance form scales the colour by the source's z times a factor plus an offset. The
    // outer brackets let AssignFromVec4 append its swizzle to the whole product.
    if (ioContext.instruction.opcode == Opcode::TEXBEML)
        value = Format("((%s) * ((%s * %s_texbeml.x) + %s_texbeml.y))", value, SourceText(ioContext, 0, kMaskZ),
                       sampler, sampler);
    AssignFromVec4(ioContext, value);
}

// Completes a matrix product begun by earlier instructions. GetTextureMatrix says which coordinate
// register and which source make up each row, and the results are then used as coordinates, as a
// direction or as the value itself.
void EmitTextureMatrix(TranslatorContext& ioContext)
{
    const Opcode opcode = ioContext.instruction.opcode;
    const std::array<TextureMatrixRow, 3> rows = GetTextureMatrix(ioContext);
    const auto coordinate = [&](int inRow) { return VariableName(ioContext, rows[inRow].coordinate); };
    const auto product = [&](int inRow) {
        return Format("dot(%s.xyz, %s)", coordinate(inRow), SourceText(ioContext, rows[inRow].vector, kMaskXYZ));
    };
    // This form has two rows, so it returns before the third is used.
    if (opcode == Opcode::TEXM3X2TEX)
        return AssignFromVec4(ioContext, LookUpOwnSampler(ioContext, Format("vec2(%s, %s)", product(0), product(1))));

    const Text products = Format("%s, %s, %s", product(0), product(1), product(2));
    if (opcode == Opcode::TEXM3X3)
        return AssignFromVec4(ioContext, Format("vec4(%s, 1.0)", products));

    Text direction = Format("vec3(%s)", products);
    // TEXM3X3TEX looks up along the product itself; the remaining forms treat it as a normal and
    // look up along the reflected eye ray.
    if (opcode != Opcode::TEXM3X3TEX) {
        if (!std::exchange(ioContext.profileState.wroteReflection, true))
            WriteLinesTo(ioContext, Section::kSupportFunctions, kReflectionFunction);
        // TEXM3X3SPEC takes the eye ray from its second source. Otherwise its three parts are the
        // w components of the rows' coordinates, which the dot products leave unused.
        const Text eye = opcode == Opcode::TEXM3X3SPEC
                             ? SourceText(ioContext, 1, kMaskXYZ)
                             : Format("vec3(%s.w, %s.w, %s.w)", coordinate(0), coordinate(1), coordinate(2));
        direction = Format("TEXM3X3SPEC_reflection(%s, %s)", direction, eye);
    }
    AssignFromVec4(ioContext, LookUpOwnSampler(ioContext, direction));
}

} // namespace

bool EmitTextureOperation(TranslatorContext& ioContext)
{
    using enum Opcode;
    const Opcode opcode = ioContext.instruction.opcode;
    // The destination is read here, not written. A pixel goes when x, y or z is below zero;
    // exactly zero keeps it, and w has no say.
    if (opcode == TEXKILL)
        WriteLine(ioContext, "if (any(lessThan(%s.xyz, vec3(0.0)))) discard;",
                  VariableName(ioContext, ioContext.instruction.destination.reg));
    else if (opcode == TEXLD)
        EmitTexLd(ioContext);
    else if (opcode == TEXLDD || opcode == TEXLDL)
        EmitLookup(ioContext);
    else if (opcode == TEXBEM || opcode == TEXBEML)
        EmitBump(ioContext);
    else if (CompletesTextureMatrix(opcode))
        EmitTextureMatrix(ioContext);
    else
        return false;
    return true;
}

} // namespace NuvexaIF::shader::glsl
