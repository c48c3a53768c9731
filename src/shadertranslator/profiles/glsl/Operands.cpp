/*
 * Builds the GLSL text for names, source operands and assignments that the emitters share. A
 * source passes through SourceText, which resolves relative addressing, then applies the swizzle
 * under a mask and last the modifier. A result passes through Assign, which applies shift,
 * saturation and write mask in that order. The mask ties the two ends together: both sides of an
 * assignment must have the same number of components.
 */
#include "shadertranslator/profiles/glsl/Operands.h"

#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"

#include <bit>

namespace NuvexaIF::shader::glsl {
namespace {

// By source modifier. The two divisions have none.
constexpr const char* kModifierFormats[] = {"%s",
                                            "-%s",
                                            "(%s - 0.5)",
                                            "-(%s - 0.5)",
                                            "((%s - 0.5) * 2.0)",
                                            "-((%s - 0.5) * 2.0)",
                                            "(1.0 - %s)",
                                            "(%s * 2.0)",
                                            "-(%s * 2.0)",
                                            "%s",
                                            "%s",
                                            "abs(%s)",
                                            "-abs(%s)",
                                            "!%s"};

// The offset is the register's distance from the start of its array: c12 in an array based at c10
// gives 2, which is added to the run-time index. An offset of zero is left out of the text.
Text IndexedText(const TranslatorContext& inContext, const SourceArgInfo& inSource)
{
    const Text index =
        inSource.index.type == RegisterType::kLoopCounter
            ? Format("aL")
            : Format("%s.%c", VariableName(inContext, inSource.index), kComponentLetters[inSource.indexComponent]);
    if (!inSource.array)
        return Format("vertex_input_array[%s]", index);

    const ConstantVariable& array = *inSource.array;
    const int offset = inSource.reg.number - array.base;
    // Arrays of constants have a uniform array of their own and start at its element 0, so they
    // need no base.
    if (array.firstConstant)
        return Format("%s[%s%s]", ConstantArrayName(inContext, array), Format(offset == 0 ? "" : "%d + ", offset),
                      index);
    // The base is a macro that DeclareArray defines, so this text does not depend on the array's
    // position being known yet.
    return Format("%s[%s + %s]", UniformArrayName(inContext, DataType::kFloat),
                  Format(offset == 0 ? "ARRAYBASE_%d" : "(ARRAYBASE_%d + %d)", array.base, offset), index);
}

// The full mask with an identity swizzle selects the value as it stands, so no suffix is written.
Text SelectionText(Mask inMask, Swizzle inSwizzle)
{
    return inMask == kMaskXYZW && inSwizzle.IsIdentity() ? Format("") : ComponentsText(inMask, inSwizzle);
}

} // namespace

// The prefix for the kind of shader keeps the names of a vertex and a pixel shader apart when they
// are linked into one program, where uniforms of the same name would be one.
Text VariableName(const TranslatorContext& inContext, Register inRegister)
{
    return Format("%s_%s", ShaderKind(inContext), RegisterName(inContext, inRegister));
}

Text ConstantArrayName(const TranslatorContext& inContext, const ConstantVariable& inVariable)
{
    // Base and count are both in the name, so arrays that share a base but differ in length stay
    // distinct.
    return Format("%s_const_array_%d_%d", ShaderKind(inContext), inVariable.base, inVariable.count);
}

// Booleans are scalars with one element per register, unlike the two four-component types.
const char* ElementTypeName(DataType inType)
{
    return inType == DataType::kFloat ? "vec4" : inType == DataType::kInteger ? "ivec4" : "bool";
}

Text UniformArrayName(const TranslatorContext& inContext, DataType inType)
{
    return Format("%s_uniforms_%s", ShaderKind(inContext), ElementTypeName(inType));
}

Text Widen(const Text& inScalar, Mask inMask)
{
    // GLSL has no vec1, so a single component stays as it is. For a mask of xyz, a becomes
    // vec3(a), which repeats it.
    const int width = std::popcount(inMask);
    return width == 1 ? inScalar : Format("vec%d(%s)", width, inScalar);
}

Text SourceText(TranslatorContext& ioContext, const SourceArgInfo& inSource, Mask inMask)
{
    // Both divisions are reported as errors, but the text is still built, since their table
    // entries pass the value through.
    Require(ioContext, inSource.modifier != SourceModifier::kDivideByZ, "SRCMOD_DZ unsupported");
    Require(ioContext, inSource.modifier != SourceModifier::kDivideByW, "SRCMOD_DW unsupported");

    Text value = inSource.relative ? IndexedText(ioContext, inSource) : VariableName(ioContext, inSource.reg);
    // The counter is an int in the emitted code, and version 110 does not convert it to float
    // implicitly.
    if (inSource.reg.type == RegisterType::kLoopCounter)
        value = Format("float(aL)");
    // A scalar cannot take a swizzle, so it is repeated to the width of the mask instead.
    value = IsScalarRegister(ioContext, inSource.reg) ? Widen(value, inMask)
                                                      : Format("%s%s", value, SelectionText(inMask, inSource.swizzle));
    // The modifier is the index into the table, whose entries must therefore follow the order of
    // the enumeration.
    return Format(kModifierFormats[static_cast<size_t>(inSource.modifier)], value);
}

Text SourceText(TranslatorContext& ioContext, int inSource, Mask inMask)
{
    return SourceText(ioContext, ioContext.instruction.sources[inSource], inMask);
}

Text SourceText(TranslatorContext& ioContext, int inSource)
{
    return SourceText(ioContext, inSource, ioContext.instruction.destination.mask);
}

void Assign(TranslatorContext& ioContext, Mask inMask, const Text& inExpression)
{
    // An empty mask writes nothing, so callers may pass text that was built for zero components,
    // such as vec0(...).
    if (inMask == 0)
        return;

    const DestArgInfo& destination = ioContext.instruction.destination;
    Text value = inExpression;
    // The shift is a power of two: 2 multiplies by 4.0 and -1 divides by 2.0. The brackets make it
    // apply to the whole expression.
    if (destination.shift != 0)
        value = Format("(%s) %c %d.0", value, destination.shift > 0 ? '*' : '/', 1 << std::abs(destination.shift));
    // Clamping follows the shift, so that the scaled value ends up in range: 0.4 with a shift of 2
    // becomes 1.6 and then 1.0.
    if (destination.modifiers & kSaturate)
        value = Format("clamp(%s, %s, %s)", value, Widen(Format("0.0"), inMask), Widen(Format("1.0"), inMask));
    WriteLine(ioContext, "%s%s = %s;", VariableName(ioContext, destination.reg),
              WriteMaskText(ioContext, destination.reg, inMask), value);
}

void Assign(TranslatorContext& ioContext, const Text& inExpression)
{
    Assign(ioContext, ioContext.instruction.destination.mask, inExpression);
}

void AssignFromVec4(TranslatorContext& ioContext, const Text& inExpression, Swizzle inSwizzle)
{
    // The suffix is appended directly, so the expression must be a call or stand in brackets, or
    // only its last operand would be swizzled.
    Assign(ioContext, Format("%s%s", inExpression, SelectionText(ioContext.instruction.destination.mask, inSwizzle)));
}

} // namespace NuvexaIF::shader::glsl
