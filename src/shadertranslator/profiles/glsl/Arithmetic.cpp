/*
 * Turns arithmetic shader instructions into GLSL assignments. EmitArithmetic picks a case by
 * opcode, builds the expression as text from the sources, and hands it to Assign or
 * AssignFromVec4, which add the shift, the saturation and the write mask. Opcodes that treat
 * components alike come from a table of formats; the others have small emitters of their own. The
 * TranslatorContext carries the state they share: the instruction in hand and the flag that keeps
 * the LIT helper from being written twice.
 */
#include "shadertranslator/profiles/glsl/Emitters.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/glsl/Operands.h"

#include <bit>
#include <utility>

namespace NuvexaIF::shader::glsl {
namespace {

using enum Opcode;

// Operations on each component alike, as formats for their sources.
constexpr std::pair<Opcode, const char*> kComponentwise[] = {
    {MOV, "%s"},
    {ADD, "%s + %s"},
    {SUB, "%s - %s"},
    {MUL, "%s * %s"},
    {MAD, "(%s * %s) + %s"},
    {RCP, "1.0 / %s"},
    {RSQ, "inversesqrt(abs(%s))"},
    {MIN, "min(%s, %s)"},
    {MAX, "max(%s, %s)"},
    {EXP, "exp2(%s)"},
    {EXPP, "exp2(%s)"},
    {LOG, "log2(abs(%s))"},
    {LOGP, "log2(abs(%s))"},
    {FRC, "fract(%s)"},
    {POW, "pow(abs(%s), %s)"},
    {SGN, "sign(%s)"},
    {ABS, "abs(%s)"},
    {DSX, "dFdx(%s)"},
    {DSY, "dFdy(%s)"},
};

// The tests on x and y leave y and z of the result at zero for inputs that are not positive, and
// keep pow away from a base of zero or less, where GLSL leaves it undefined. For a source of (0.5,
// 0.5, 0, 2) the result is (1, 0.5, 0.25, 1).
constexpr const char* kLitFunction[] = {
    "vec4 LIT(const vec4 src)",
    "{",
    "\tfloat power = clamp(src.w, -127.9961, 127.9961);",
    "\tvec4 retval = vec4(1.0, 0.0, 0.0, 1.0);",
    "\tif (src.x > 0.0) {",
    "\t\tretval.y = src.x;",
    "\t\tif (src.y > 0.0) {",
    "\t\t\tretval.z = pow(src.y, power);",
    "\t\t}",
    "\t}",
    "\treturn retval;",
    "}",
    "",
};

Mask DestinationMask(const TranslatorContext& inContext)
{
    return inContext.instruction.destination.mask;
}

// Source 0 is the left operand here, so callers pass only the index of the other one. Passing 0
// gives the squared length, as NRM needs.
Text Dot(TranslatorContext& ioContext, int inOther, Mask inMask)
{
    return Format("dot(%s, %s)", SourceText(ioContext, 0, inMask), SourceText(ioContext, inOther, inMask));
}

void EmitComponentwise(TranslatorContext& ioContext, const char* inFormat)
{
    // Sources past the instruction's count become empty text. The formats for such opcodes have
    // fewer placeholders, so the extra arguments go unread.
    const auto source = [&](int inIndex) {
        return inIndex < ioContext.instruction.sourceCount ? SourceText(ioContext, inIndex) : Format("");
    };
    Assign(ioContext, Format(inFormat, source(0), source(1), source(2)));
}

// GLSL's relational operators take scalars only, so wider masks need the function form, whose bvec
// the constructor turns into 0.0 and 1.0. With two components SLT gives vec2(lessThan(a, b)), with
// one float(a < b).
void EmitSet(TranslatorContext& ioContext, const char* inOperator, const char* inFunction)
{
    const int width = std::popcount(DestinationMask(ioContext));
    const Text left = SourceText(ioContext, 0);
    const Text right = SourceText(ioContext, 1);
    Assign(ioContext, width == 1 ? Format("float(%s %s %s)", left, inOperator, right)
                                 : Format("vec%d(%s(%s, %s))", width, inFunction, left, right));
}

// Multiplies source 0 by a matrix whose rows are source 1 and those after it. A shape of 4 columns
// and 3 rows gives a vec3 of three four-component dot products, so the destination mask must have
// as many components as the shape has rows.
void EmitMatrix(TranslatorContext& ioContext)
{
    const MatrixShape shape = GetMatrixShape(ioContext.instruction.opcode);
    const Mask columns = shape.columns == 4 ? kMaskXYZW : kMaskXYZ;
    Text rows = Dot(ioContext, 1, columns);
    for (int row = 2; row <= shape.rows; ++row)
        rows = Format("%s, %s", rows, Dot(ioContext, row, columns));
    Assign(ioContext, Format("vec%d(%s)", shape.rows, rows));
}

void EmitLit(TranslatorContext& ioContext)
{
    // The exchange returns the old flag and sets it, so only the first LIT of a program writes the
    // helper function.
    if (!std::exchange(ioContext.profileState.wroteLit, true))
        WriteLinesTo(ioContext, Section::kSupportFunctions, kLitFunction);
    AssignFromVec4(ioContext, Format("LIT(%s)", SourceText(ioContext, 0, kMaskXYZW)));
}

void EmitCross(TranslatorContext& ioContext)
{
    // A cross product has no w, so that bit is dropped and the narrowed mask goes to Assign as
    // well. With a mask of yw only y is written, from cross(a, b).y.
    const Mask mask = DestinationMask(ioContext) & kMaskXYZ;
    Assign(ioContext, mask,
           Format("cross(%s, %s)%s", SourceText(ioContext, 0, kMaskXYZ), SourceText(ioContext, 1, kMaskXYZ),
                  mask == kMaskXYZ ? Format("") : ComponentsText(mask)));
}

void EmitSinCos(TranslatorContext& ioContext)
{
    // The cosine belongs to x and the sine to y. The single-component formats use the angle once
    // and leave the second argument unread.
    const Mask mask = DestinationMask(ioContext);
    const Text angle = SourceText(ioContext, 0, kMaskX);
    Assign(ioContext, Format(mask == kMaskX   ? "cos(%s)"
                             : mask == kMaskY ? "sin(%s)"
                                              : "vec2(cos(%s), sin(%s))",
                             angle, angle));
}

// Rounds half away from zero.
void EmitMoveToAddress(TranslatorContext& ioContext)
{
    // The destination is an integer vector and GLSL does not convert float to int by itself, hence
    // the constructor. For -2.5 the text computes floor(2.5 + 0.5) * -1, which is -3.
    const Mask mask = DestinationMask(ioContext);
    const Text value = SourceText(ioContext, 0);
    const Text type = std::has_single_bit(mask) ? Format("int") : Format("ivec%d", std::popcount(mask));
    Assign(ioContext, Format("%s(floor(abs(%s) + %s) * sign(%s))", type, value, Widen(Format("0.5"), mask), value));
}

// Components that are decided by the same component of the condition share a line.
void EmitSelection(TranslatorContext& ioContext, const char* inTest)
{
    const Instruction& instruction = ioContext.instruction;
    const auto choice = [&](Mask inGroup) {
        // The lowest set bit stands for the group. Its components share one condition component,
        // so testing one of them decides for the rest, and ?: needs a single bool in this GLSL
        // version.
        const Mask first = inGroup & -inGroup;
        return Format("((%s %s) ? %s : %s)", SourceText(ioContext, 0, first), inTest, SourceText(ioContext, 1, inGroup),
                      SourceText(ioContext, 2, inGroup));
    };
    // Finds the components that read the same condition component as the lowest one in the given
    // set. With a condition swizzle of xxyy and a mask of xyzw, the first group is xy and the next
    // zw. The set must not be empty, or countr_zero would index past the swizzle.
    const auto groupOf = [&](Mask inComponents) {
        const Swizzle condition = instruction.sources[0].swizzle;
        Mask group = 0;
        for (int component = 0; component < 4; ++component)
            group |= Mask(condition[component] == condition[std::countr_zero(inComponents)]) << component;
        return group & inComponents;
    };

    Mask left = instruction.destination.mask;
    // With a single group there is one assignment, which reads its sources before it writes, so
    // overlap with the destination does no harm.
    if (left != 0 && groupOf(left) != left && ReadsItsDestination(instruction)) {
        // A later line would read what an earlier one has written, so all goes into one.
        Text choices = choice(left & -left);
        // Clears the lowest set bit on each turn, so the choices are listed in the order x, y, z,
        // w that the vector constructor expects.
        while (left &= left - 1)
            choices = Format("%s, %s", choices, choice(left & -left));
        return Assign(ioContext, Widen(choices, instruction.destination.mask));
    }
    for (; left != 0; left &= ~groupOf(left))
        Assign(ioContext, groupOf(left), choice(groupOf(left)));
}

} // namespace

// The scalar form brings its own brackets, because IFC and BREAKC write it straight after "if".
// The wider form yields a bvec, as SETP needs for several components. The two lists must keep the
// same order, since ComparisonText picks from either by the instruction's controls.
Text Comparison(TranslatorContext& ioContext, Mask inMask)
{
    const Text left = SourceText(ioContext, 0, inMask);
    const Text right = SourceText(ioContext, 1, inMask);
    if (std::has_single_bit(inMask))
        return Format("(%s %s %s)", left, ComparisonText(ioContext, {">", "==", ">=", "<", "!=", "<="}), right);
    return Format("%s(%s, %s)",
                  ComparisonText(ioContext,
                                 {"greaterThan", "equal", "greaterThanEqual", "lessThan", "notEqual", "lessThanEqual"}),
                  left, right);
}

bool EmitArithmetic(TranslatorContext& ioContext)
{
    const Mask mask = DestinationMask(ioContext);
    const auto source = [&](int inIndex, Mask inMask) { return SourceText(ioContext, inIndex, inMask); };
    const Opcode opcode = GetArithmeticOpcode(ioContext);
    switch (opcode) {
    case DP3:
    case DP4:
        Assign(ioContext, Widen(Dot(ioContext, 1, opcode == DP3 ? kMaskXYZ : kMaskXYZW), mask));
        break;
    case DP2ADD:
        // The third source adds a single scalar, its x after swizzling, to the dot product before
        // the sum is widened to the mask.
        Assign(ioContext, Widen(Format("%s + %s", Dot(ioContext, 1, kMaskXY), source(2, kMaskX)), mask));
        break;
    case NRM:
        // The length is taken over xyz whatever the mask is, so a masked write still gets
        // components of the same normalised vector.
        Assign(ioContext, Format("%s * inversesqrt(%s)", source(0, mask), Dot(ioContext, 0, kMaskXYZ)));
        break;
    case LRP:
        // The instruction computes s0 * s1 + (1 - s0) * s2, while mix(a, b, t) weights b by t, so
        // the sources go in reverse order.
        Assign(ioContext, Format("mix(%s, %s, %s)", source(2, mask), source(1, mask), source(0, mask)));
        break;
    case DST:
        AssignFromVec4(ioContext, Format("vec4(1.0, %s * %s, %s, %s)", source(0, kMaskY), source(1, kMaskY),
                                         source(0, kMaskZ), source(1, kMaskW)));
        break;
        // clang-format off
    case SETP:   Assign(ioContext, Comparison(ioContext, mask)); break;
    case SLT:    EmitSet(ioContext, "<", "lessThan"); break;
    case SGE:    EmitSet(ioContext, ">=", "greaterThanEqual"); break;
    case CND:    EmitSelection(ioContext, "> 0.5"); break;
    case CMP:    EmitSelection(ioContext, ">= 0.0"); break;
    case LIT:    EmitLit(ioContext); break;
    case CRS:    EmitCross(ioContext); break;
    case SINCOS: EmitSinCos(ioContext); break;
    case MOVA:   EmitMoveToAddress(ioContext); break;
    case M4X4: case M4X3: case M3X4: case M3X3: case M3X2:
        EmitMatrix(ioContext);
        break;
        // clang-format on
    default:
        // An opcode that is not in the table returns false before any text is written, which lets
        // EmitInstruction try the next emitter.
        const char* format = FindText(kComponentwise, opcode);
        if (!format)
            return false;
        EmitComponentwise(ioContext, format);
    }
    return true;
}

} // namespace NuvexaIF::shader::glsl
