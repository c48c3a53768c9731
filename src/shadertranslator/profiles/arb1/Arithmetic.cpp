/*
 * Turns arithmetic instructions into lines of ARB assembly. EmitArithmetic picks an emitter by
 * opcode, and operations with a direct counterpart go through a table. An emitter first turns its
 * sources into operand text, then hands a single final operation to EmitOperation, or writes
 * several lines to the destination between BeginResult and FinishResult. Values in between live in
 * scratch registers. Where the profile lacks an operation, simpler ones replace it, as the
 * branching and nv4 flags from BeginProgram decide.
 */
#include "shadertranslator/profiles/arb1/Emitters.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/arb1/Operands.h"

#include <bit>

namespace NuvexaIF::shader::arb1 {
namespace {

using enum Opcode;

// Operations that take the instruction's sources as they are.
constexpr std::pair<Opcode, const char*> kDirect[] = {
    {MOV, "MOV"}, {ADD, "ADD"}, {SUB, "SUB"}, {MAD, "MAD"}, {MUL, "MUL"}, {RCP, "RCP"},
    {DP3, "DP3"}, {DP4, "DP4"}, {MIN, "MIN"}, {MAX, "MAX"}, {SLT, "SLT"}, {SGE, "SGE"},
    {LIT, "LIT"}, {DST, "DST"}, {FRC, "FRC"}, {ABS, "ABS"}, {CRS, "XPD"},
};

// Taken in order, since reading a source may write lines.
std::array<Text, 3> ReadSources(TranslatorContext& ioContext)
{
    std::array<Text, 3> sources;
    for (int i = 0; i < ioContext.instruction.sourceCount; ++i)
        sources[i] = SourceText(ioContext, i);
    return sources;
}

void EmitDirect(TranslatorContext& ioContext, const char* inOperation)
{
    // Indexed by the number of sources, which must be 1 to 3. Texts beyond that number stay empty
    // and have no place in the format.
    constexpr const char* kOperandLists[] = {"%s", "%s, %s", "%s, %s, %s"};
    const auto [a, b, c] = ReadSources(ioContext);
    EmitOperation(ioContext, inOperation, Format(kOperandLists[ioContext.instruction.sourceCount - 1], a, b, c));
}

// The magnitude of one component of the first source.
Text MagnitudeText(TranslatorContext& ioContext, int inComponent = 0)
{
    using enum SourceModifier;
    SourceArgInfo source = ioContext.instruction.sources[0];
    // A sign in front of the value does not change its magnitude, so these modifiers can simply
    // give way to the absolute one. The comparison relies on kNegate standing near the start of
    // the enumeration. Any other modifier changes the value itself, so it is applied first and ABS
    // follows on a line of its own.
    if (source.modifier <= kNegate || source.modifier == kAbsolute || source.modifier == kAbsoluteNegate) {
        source.modifier = kAbsolute;
        return ScalarSourceText(ioContext, source, inComponent);
    }
    const Text value = ScalarSourceText(ioContext, source, inComponent);
    const Text scratch = TakeScratch(ioContext);
    WriteLine(ioContext, "ABS %s, %s;", scratch, value);
    return Format("%s.x", scratch);
}

// These operations take a scalar, so a source of several components takes one line for each.
void EmitScalar(TranslatorContext& ioContext, const char* inOperation, bool inOfMagnitude)
{
    const SourceArgInfo& source = ioContext.instruction.sources[0];
    const auto operand = [&](int inComponent) {
        return inOfMagnitude ? MagnitudeText(ioContext, inComponent) : ScalarSourceText(ioContext, source, inComponent);
    };
    // All components read the same value, so a single operation fills the whole mask.
    if (source.swizzle.IsReplicate())
        return EmitOperation(ioContext, inOperation, operand(0));

    const Result result = BeginResult(ioContext, Steps::kSeveral);
    // Goes through the mask from its lowest bit, clearing one bit each round. A mask of 1010 in
    // binary gives component 1 and then component 3.
    for (Mask left = ioContext.instruction.destination.mask; left != 0; left &= left - 1)
        WriteLine(ioContext, "%s%s, %s;", inOperation, TargetText(ioContext, result, left & -left),
                  operand(std::countr_zero(left)));
    FinishResult(ioContext, result);
}

void EmitPow(TranslatorContext& ioContext)
{
    // The base is read in a statement of its own, so that any lines it needs are written before
    // those of the exponent. D3D's POW works on the magnitude of the base, whereas the ARB
    // operation does not take it by itself.
    const Text base = MagnitudeText(ioContext);
    EmitOperation(ioContext, "POW", Format("%s, %s", base, SourceText(ioContext, 1)));
}

void EmitLrp(TranslatorContext& ioContext)
{
    if (IsPixelShader(ioContext))
        return EmitDirect(ioContext, "LRP");
    const auto [weight, to, from] = ReadSources(ioContext);
    const Text scratch = TakeScratch(ioContext);
    // Vertex programs have no LRP, so it becomes (to - from) * weight + from. A weight of 0.25
    // between 8 and 4 gives 4 * 0.25 + 4 = 5.
    WriteLine(ioContext, "SUB %s, %s, %s;", scratch, to, from);
    EmitOperation(ioContext, "MAD", Format("%s, %s, %s", scratch, weight, from));
}

void EmitMatrix(TranslatorContext& ioContext)
{
    const MatrixShape shape = GetMatrixShape(ioContext.instruction.opcode);
    const Text vector = SourceText(ioContext, 0);
    const Result result = BeginResult(ioContext, Steps::kSeveral);
    // Each row is a source of its own after the vector, and its dot product fills one component:
    // row 0 writes x, row 1 writes y. The vector is read again for every row, so the destination
    // is built in several steps.
    for (int row = 0; row < shape.rows; ++row)
        WriteLine(ioContext, "DP%d%s, %s, %s;", shape.columns, TargetText(ioContext, result, 1u << row), vector,
                  SourceText(ioContext, 1 + row));
    FinishResult(ioContext, result);
}

void EmitSign(TranslatorContext& ioContext)
{
    const Text value = SourceText(ioContext, 0);
    if (ioContext.profileState.branching)
        return EmitOperation(ioContext, "SSG", value);
    const Text negative = TakeScratch(ioContext);
    const Text positive = TakeScratch(ioContext);
    // Each comparison yields 1 or 0. For -3 they give 1 and 0, so the sum is -1; for 3 it is 1,
    // and for 0 both are 0 and so is the sum.
    WriteLine(ioContext, "SLT %s, %s, 0.0;", negative, value);
    WriteLine(ioContext, "SLT %s, 0.0, %s;", positive, value);
    EmitOperation(ioContext, "ADD", Format("-%s, %s", negative, positive));
}

void EmitNormalize(TranslatorContext& ioContext)
{
    if (HasStructuredFlow(ioContext))
        return EmitDirect(ioContext, "NRM");
    const Text value = SourceText(ioContext, 0);
    const Text scratch = TakeScratch(ioContext);
    // The squared length and its reciprocal root use only w of the scratch register. For (3, 4, 0)
    // they are 25 and 0.2, and the product is (0.6, 0.8, 0).
    WriteLine(ioContext, "DP3 %s.w, %s, %s;", scratch, value, value);
    WriteLine(ioContext, "RSQ %s.w, %s.w;", scratch, scratch);
    EmitOperation(ioContext, "MUL", Format("%s.w, %s", scratch, value));
}

// A parabola through the sine's zeros and peaks, for angles from -pi to pi. The cosine is the sine a quarter turn on.
void ApproximateSinCos(TranslatorContext& ioContext, const Text& inAngle)
{
    const Text angles = TakeScratch(ioContext);
    const Text work = TakeScratch(ioContext);
    // Adds a quarter turn to x only, so x will give the cosine and y the sine.
    WriteLine(ioContext, "ADD %s, %s, { 1.57079637050628662109375, 0.0, 0.0, 0.0 };", angles, inAngle);
    // The quarter turn can push x past pi, out of the parabola's range, so a full turn is taken
    // off there. An angle of pi becomes 4.712 and then -1.571, whose sine is -1, the cosine of pi.
    WriteLine(ioContext, "SGE %s.y, %s.x, 3.1415927410125732421875;", work, angles);
    WriteLine(ioContext, "MAD %s.x, %s.y, -6.283185482025146484375, %s.x;", angles, work, angles);
    WriteLine(ioContext, "ABS %s, %s;", work, angles);
    // Together with the final product this is x * (4/pi - 4/pi^2 * |x|). At pi/2 it gives 2 - 1 =
    // 1, and at 0 and pi it gives 0. The factor x carries the sign.
    WriteLine(ioContext, "MAD %s, %s, -0.40528473456935108577551785283891, 1.2732395447351626861510701069801;", work,
              work);
    EmitOperation(ioContext, "MUL", Format("%s, %s", work, angles));
}

void EmitSinCos(TranslatorContext& ioContext)
{
    const Mask mask = ioContext.instruction.destination.mask;
    const Text angle = SourceText(ioContext, 0);
    // SCS writes the cosine to x and the sine to y at once. When only one is wanted, the single
    // operation is enough.
    if (IsPixelShader(ioContext) || ioContext.profileState.nv4)
        return EmitOperation(ioContext, mask == kMaskX ? "COS" : mask == kMaskY ? "SIN" : "SCS", angle);
    if (!ioContext.profileState.branching)
        return ApproximateSinCos(ioContext, angle);

    // Vertex programs with the NV2 or NV3 options compute the two separately. With both in the
    // mask the angle is still needed after the first write, so the result counts as several steps.
    const Result result = BeginResult(ioContext, mask == kMaskXY ? Steps::kSeveral : Steps::kOne);
    for (const auto& [component, operation] : {std::pair{kMaskX, "COS"}, {kMaskY, "SIN"}}) {
        if (mask & component)
            WriteLine(ioContext, "%s%s, %s;", operation, TargetText(ioContext, result, component), angle);
    }
    FinishResult(ioContext, result);
}

void EmitMoveToAddress(TranslatorContext& ioContext)
{
    ProfileState& state = ioContext.profileState;
    // These operations round and write the address register directly; under NV4 that register is
    // an integer temporary, hence the typed ROUND.
    if (state.branching)
        return EmitDirect(ioContext, state.nv4 ? "ROUND.S" : "ARR");

    // Rounds half away from zero: the sign times the rounded magnitude.
    const DestArgInfo& destination = ioContext.instruction.destination;
    const Text value = SourceText(ioContext, 0);
    const Text sign = TakeScratch(ioContext);
    const Text address = Format("addr%d", destination.reg.number);
    const Text target = Format("%s%s", address, WriteMaskText(ioContext, destination.reg, destination.mask));
    // The comparison gives 1 for a negative value and 0 otherwise, which the next line turns into
    // -1 or 1. For -2.5 the magnitude then goes from 2.5 to 3 and stays 3 after FLR, and the sign
    // makes it -3.
    WriteLine(ioContext, "SLT %s, %s, 0.0;", sign, value);
    WriteLine(ioContext, "MAD %s, %s, -2.0, 1.0;", sign, sign);
    WriteLine(ioContext, "ABS %s, %s;", target, value);
    WriteLine(ioContext, "ADD %s, %s, 0.5;", target, address);
    WriteLine(ioContext, "FLR %s, %s;", target, address);
    WriteLine(ioContext, "MUL %s, %s, %s;", target, address, sign);
    // The float copy has just changed, so a component loaded from its old value no longer counts.
    state.loadedAddressComponent.reset();
}

// The operation CMP takes its second operand where the first is below zero.
void EmitSelection(TranslatorContext& ioContext)
{
    const auto [condition, whenTrue, whenFalse] = ReadSources(ioContext);
    // The instruction CMP picks its second source where the first is zero or above, the reverse of
    // the operation's test, so the two choices swap places.
    if (ioContext.instruction.opcode == CMP)
        return EmitOperation(ioContext, "CMP", Format("%s, %s, %s", condition, whenFalse, whenTrue));
    const Text scratch = TakeScratch(ioContext);
    // CND asks for a condition above 0.5, and the difference is below zero exactly then: 0.75
    // gives -0.25 and picks the true side, while 0.5 gives 0 and picks the false side.
    WriteLine(ioContext, "SUB %s, { 0.5, 0.5, 0.5, 0.5 }, %s;", scratch, condition);
    EmitOperation(ioContext, "CMP", Format("%s, %s, %s", scratch, whenTrue, whenFalse));
}

void EmitDp2Add(TranslatorContext& ioContext)
{
    if (ioContext.profileState.nv4)
        return EmitDirect(ioContext, "DP2A");
    const auto [a, b, addend] = ReadSources(ioContext);
    const Text scratch = TakeScratch(ioContext);
    // Multiplies all components but then adds only x and y, so the other products do not matter.
    // The sum is spread over the scratch register before the addend joins it.
    WriteLine(ioContext, "MUL %s, %s, %s;", scratch, a, b);
    WriteLine(ioContext, "ADD %s, %s.x, %s.y;", scratch, scratch, scratch);
    EmitOperation(ioContext, "ADD", Format("%s.x, %s", scratch, addend));
}

void EmitDerivative(TranslatorContext& ioContext, const char* inOperation)
{
    // Plain ARB programs have no derivatives, so there the instruction is reported as unsupported.
    if (RequireSupport(ioContext, ioContext.profileState.branching, InstructionName(ioContext)))
        EmitDirect(ioContext, inOperation);
}

} // namespace

bool EmitArithmetic(TranslatorContext& ioContext)
{
    // Uses the adjusted opcode, so a version 1 MOV to the address register gets the rounding of
    // MOVA and not a plain copy.
    const Opcode opcode = GetArithmeticOpcode(ioContext);
    // clang-format off
    switch (opcode) {
    case EXP: case EXPP: EmitScalar(ioContext, "EX2", false); break;
    case LOG: case LOGP: EmitScalar(ioContext, "LG2", true); break;
    // Before NV4 the operation takes the magnitude by itself.
    case RSQ:            EmitScalar(ioContext, "RSQ", ioContext.profileState.nv4); break;
    case POW:            EmitPow(ioContext); break;
    case LRP:            EmitLrp(ioContext); break;
    case SGN:            EmitSign(ioContext); break;
    case NRM:            EmitNormalize(ioContext); break;
    case SINCOS:         EmitSinCos(ioContext); break;
    case MOVA:           EmitMoveToAddress(ioContext); break;
    case CND: case CMP:  EmitSelection(ioContext); break;
    case DP2ADD:         EmitDp2Add(ioContext); break;
    case DSX:            EmitDerivative(ioContext, "DDX"); break;
    case DSY:            EmitDerivative(ioContext, "DDY"); break;
    case M4X4: case M4X3: case M3X4: case M3X3: case M3X2:
        EmitMatrix(ioContext);
        break;
        // clang-format on
    default:
        const char* operation = FindText(kDirect, opcode);
        // Not an error yet: EmitInstruction next tries flow control, texture operations and
        // definitions.
        if (!operation)
            return false;
        EmitDirect(ioContext, operation);
    }
    return true;
}

} // namespace NuvexaIF::shader::arb1
