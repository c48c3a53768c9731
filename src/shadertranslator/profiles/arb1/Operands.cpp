/*
 * Builds the operand text of ARB instructions and carries results through the steps that a plain
 * operand or suffix cannot express. Source text may first write lines that load an address or
 * apply a modifier, so callers must finish it before writing the operation that uses it. A result
 * starts with BeginResult, which picks the register to write, and ends with FinishResult, which
 * scales, saturates or copies it into the destination. Both sides draw temporaries from the
 * scratch counter in the profile state.
 */
#include "shadertranslator/profiles/arb1/Operands.h"

#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"

namespace NuvexaIF::shader::arb1 {
namespace {

using enum SourceModifier;

// Modifiers that take an operation of their own, as formats for the scratch and the register.
constexpr const char* kBiasLine = "SUB %s, %s, { 0.5, 0.5, 0.5, 0.5 };";
constexpr const char* kSignLine = "MAD %s, %s, { 2.0, 2.0, 2.0, 2.0 }, { -1.0, -1.0, -1.0, -1.0 };";
constexpr const char* kTimesTwoLine = "MUL %s, %s, { 2.0, 2.0, 2.0, 2.0 };";
// The negated variants share the line of their plain form, since SourceText puts the minus sign in
// front of the scratch afterwards. With kSign, 0.75 becomes 0.5.
constexpr std::pair<SourceModifier, const char*> kModifierLines[] = {
    {kBias, kBiasLine},         {kBiasNegate, kBiasLine},         {kSign, kSignLine},
    {kSignNegate, kSignLine},   {kTimesTwo, kTimesTwoLine},       {kTimesTwoNegate, kTimesTwoLine},
    {kAbsolute, "ABS %s, %s;"}, {kAbsoluteNegate, "ABS %s, %s;"}, {kComplement, "SUB %s, { 1.0, 1.0, 1.0, 1.0 }, %s;"},
};

constexpr std::pair<SourceModifier, const char*> kUnsupportedModifiers[] = {
    {kDivideByZ, "DZ"}, {kDivideByW, "DW"}, {kNot, "NOT"}};

bool Negates(SourceModifier inModifier)
{
    return inModifier == kNegate || inModifier == kBiasNegate || inModifier == kSignNegate ||
           inModifier == kTimesTwoNegate || inModifier == kAbsoluteNegate;
}

// May write an ARL and a MOV before the text it returns can be used.
Text IndexedText(TranslatorContext& ioContext, const SourceArgInfo& inSource)
{
    ProfileState& state = ioContext.profileState;
    const Text index = RegisterName(ioContext, inSource.index);
    char component = kComponentLetters[inSource.indexComponent];
    if (!state.branching) {
        // The plain address register has one component, so the shader's four live in a temporary.
        if (state.loadedAddressComponent != inSource.indexComponent)
            WriteLine(ioContext, "ARL %s.x, addr%d.%c;", index, inSource.index.number, component);
        // Remembering the loaded component saves an ARL when the next indexed source uses the same
        // one. Code that loads the address register elsewhere has to keep this value in step.
        state.loadedAddressComponent = inSource.indexComponent;
        component = 'x';
    }
    // Array elements are addressed from the start of the array: register 20 in an array based at
    // 16 gives an offset of 4. Without an array the register number itself is the offset into
    // vertex.attrib.
    const int offset = inSource.reg.number - (inSource.array ? inSource.array->base : 0);
    const Text element =
        Format(offset == 0 ? "%s[%s.%c]" : "%s[%s.%c + %d]",
               inSource.array ? AssemblyArrayName(ioContext, *inSource.array) : Format("vertex.attrib"), index,
               component, offset);

    // Such a source reloads the address register before the operation runs.
    const auto needsOtherIndex = [&](const SourceArgInfo& inOther) {
        return inOther.relative && inOther.indexComponent != inSource.indexComponent;
    };
    if (state.branching || std::ranges::none_of(ioContext.instruction.sources, needsOtherIndex))
        return element;
    // Copying the element now keeps its value when another source loads a different component into
    // the single address register.
    const Text scratch = TakeScratch(ioContext);
    WriteLine(ioContext, "MOV %s, %s;", scratch, element);
    return scratch;
}

Text SwizzleText(const TranslatorContext& inContext, const SourceArgInfo& inSource)
{
    if (IsScalarRegister(inContext, inSource.reg))
        return Format(inSource.reg == kFace ? ".x" : "");
    if (inSource.swizzle.IsIdentity())
        return Format("");
    return ComponentsText(inSource.swizzle.IsReplicate() ? kMaskX : kMaskXYZW, inSource.swizzle);
}

bool Saturates(const TranslatorContext& inContext)
{
    return (inContext.instruction.destination.modifiers & kSaturate) != 0;
}

// Vertex programs before NV4 have no suffix for it.
bool SaturatesByHand(const TranslatorContext& inContext)
{
    return Saturates(inContext) && !IsPixelShader(inContext) && !inContext.profileState.nv4;
}

// Saturation belongs on the last write only, hence inFinal; clamping before a later scale would
// change the result. The half-precision H goes on earlier writes as well.
const char* Suffix(const TranslatorContext& inContext, bool inFinal)
{
    const bool saturate = inFinal && Saturates(inContext) && !SaturatesByHand(inContext);
    if (!inContext.profileState.nv4)
        return saturate ? "_SAT" : "";
    if (inContext.instruction.destination.modifiers & kPartialPrecision)
        return saturate ? "H.SAT" : "H";
    return saturate ? ".SAT" : "";
}

} // namespace

// Numbers rise with each call, and mostScratches keeps the highest count reached. With two in use
// this returns scratch2 and raises the maximum to at least 3.
Text TakeScratch(TranslatorContext& ioContext)
{
    ProfileState& state = ioContext.profileState;
    state.mostScratches = std::max(state.mostScratches, state.scratchCount + 1);
    return Format("scratch%d", state.scratchCount++);
}

Text SourceText(TranslatorContext& ioContext, const SourceArgInfo& inSource)
{
    if (const char* name = FindText(kUnsupportedModifiers, inSource.modifier))
        AddTranslatorError(ioContext, "SRCMOD_%s currently unsupported in arb1", name);

    Text value = inSource.relative ? IndexedText(ioContext, inSource) : RegisterName(ioContext, inSource.reg);
    // Branching programs can write an absolute value as bars around the operand, which saves the
    // scratch and the ABS line.
    const bool bars =
        ioContext.profileState.branching && (inSource.modifier == kAbsolute || inSource.modifier == kAbsoluteNegate);
    if (const char* line = FindText(kModifierLines, inSource.modifier); line && !bars) {
        const Text scratch = TakeScratch(ioContext);
        WriteLine(ioContext, line, scratch, value);
        value = scratch;
    }
    // The modifier line works on the whole register, so the swizzle is applied to its result. The
    // minus sign stays outside the bars, as in -|r0.x|.
    return Format(bars ? "%s|%s%s|" : "%s%s%s", Negates(inSource.modifier) ? "-" : "", value,
                  SwizzleText(ioContext, inSource));
}

Text SourceText(TranslatorContext& ioContext, int inSource)
{
    return SourceText(ioContext, ioContext.instruction.sources[inSource]);
}

Text ScalarSourceText(TranslatorContext& ioContext, SourceArgInfo inSource, int inComponent)
{
    // The component is looked up through the source's own swizzle: component 2 of .yzwx is w,
    // which is then replicated.
    inSource.swizzle = Swizzle::Replicate(inSource.swizzle[inComponent]);
    return SourceText(ioContext, inSource);
}

// Pass Steps::kSeveral when a later operation still reads the sources; the result then goes to a
// scratch if the destination is among them. Otherwise a scratch is needed only for an output that
// must be scaled or clamped by hand.
Result BeginResult(TranslatorContext& ioContext, Steps inSteps)
{
    const Instruction& instruction = ioContext.instruction;
    Require(ioContext, !instruction.predicated, "dest register predication currently unsupported in arb1");

    // An output cannot be read back.
    const bool reworked = instruction.destination.shift != 0 || SaturatesByHand(ioContext);
    const bool inScratch = (reworked && IsOutputRegister(instruction.destination.reg.type)) ||
                           (inSteps == Steps::kSeveral && ReadsItsDestination(instruction));
    return {inScratch ? TakeScratch(ioContext) : RegisterName(ioContext, instruction.destination.reg), inScratch,
            Suffix(ioContext, !reworked && !inScratch)};
}

Text TargetText(const TranslatorContext& inContext, const Result& inResult, Mask inMask)
{
    return Format("%s %s%s", inResult.suffix, inResult.name,
                  WriteMaskText(inContext, inContext.instruction.destination.reg, inMask));
}

void FinishResult(TranslatorContext& ioContext, const Result& inResult)
{
    // The last write goes to the real destination and carries the final suffix, which BeginResult
    // withheld from the earlier ones.
    const DestArgInfo& destination = ioContext.instruction.destination;
    const Text last = TargetText(ioContext, {RegisterName(ioContext, destination.reg), false, Suffix(ioContext, true)},
                                 destination.mask);
    if (destination.shift != 0) {
        constexpr const char* kFactors[] = {"0.125", "0.25", "0.5", "1.0", "2.0", "4.0", "8.0"};
        // The shift must lie between -3 and 3: -1 picks index 2, a factor of 0.5, and 2 picks
        // index 5, a factor of 4.0.
        WriteLine(ioContext, "MUL%s, %s, %s;", last, inResult.name, kFactors[destination.shift + 3]);
    } else if (SaturatesByHand(ioContext)) {
        // The first clamp stays in the working register, so an output is written once and not
        // read: 1.7 ends as 1.0 and -0.3 as 0.0.
        WriteLine(ioContext, "MIN%s, %s, 1.0;", TargetText(ioContext, inResult, destination.mask), inResult.name);
        WriteLine(ioContext, "MAX%s, %s, 0.0;", last, inResult.name);
    } else if (inResult.inScratch) {
        WriteLine(ioContext, "MOV%s, %s;", last, inResult.name);
    }
}

// The operands must be complete text, because any lines they needed have to stand before this
// operation.
void EmitOperation(TranslatorContext& ioContext, const char* inOperation, const Text& inOperands)
{
    const Result result = BeginResult(ioContext);
    WriteLine(ioContext, "%s%s, %s;", inOperation,
              TargetText(ioContext, result, ioContext.instruction.destination.mask), inOperands);
    FinishResult(ioContext, result);
}

} // namespace NuvexaIF::shader::arb1
