/*
 * Writes a shader as Direct3D assembly text, one line per instruction. BeginProgram writes the
 * version line, EmitInstruction handles declarations and constant definitions itself and gives the
 * rest to EmitOperation, and the closing hook writes the end line. A line is joined from an
 * operation name, destination text that begins with the name's suffixes, and the sources.
 * Modifiers stay part of the syntax here, so no extra instructions or scratch registers are
 * needed.
 */
#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/ShaderProfile.h"

#include <bit>
#include <cstring>

// Writes assembly text.
namespace NuvexaIF::shader {
namespace {

// The order must match the one ComparisonText expects: greater, equal, greater or equal, less, not
// equal, less or equal.
constexpr std::array kComparisons{"_gt", "_eq", "_ge", "_lt", "_ne", "_le"};

// A format for the register's name, by source modifier.
constexpr const char* kModifierFormats[] = {"%s",    "-%s",    "%s_bias", "-%s_bias", "%s_bx2", "-%s_bx2", "1-%s",
                                            "%s_x2", "-%s_x2", "%s_dz",   "%s_dw",    "%s_abs", "-%s_abs", "!%s"};

// Indexed by the numeric value of the usage, so the order must follow that enumeration; the last
// two entries add nothing to the name.
constexpr const char* kUsageNames[] = {
    "_position",   "_blendweight", "_blendindices", "_normal", "_psize", "_texcoord", "_tangent", "_binormal",
    "_tessfactor", "_positiont",   "_color",        "_fog",    "_depth", "_sample",   "",         ""};

// Trailing repeats go without saying.
Text SwizzleText(const TranslatorContext& inContext, const SourceArgInfo& inSource)
{
    // The identity has to be caught first, as its four different letters would otherwise be
    // written out.
    if (inSource.swizzle.IsIdentity() || IsScalarRegister(inContext, inSource.reg))
        return Format("");
    int last = 3;
    while (last > 0 && inSource.swizzle[last] == inSource.swizzle[last - 1])
        --last;
    // The shift makes a mask of the components up to last. For .xyyy the loop stops at 1, the mask
    // is 3 and the text is .xy; for .xxxx it stops at 0 and leaves .x.
    return ComponentsText((2u << last) - 1, inSource.swizzle);
}

Text SourceText(const TranslatorContext& inContext, const SourceArgInfo& inSource)
{
    const Text name =
        Format(kModifierFormats[static_cast<size_t>(inSource.modifier)], RegisterName(inContext, inSource.reg));
    // The index register's name is built even for a direct source, where the empty format ignores
    // it.
    const Text index = Format(inSource.relative ? "[%s.%c]" : "", RegisterName(inContext, inSource.index),
                              kComponentLetters[inSource.indexComponent]);
    return Format("%s%s%s", name, index, SwizzleText(inContext, inSource));
}

// Begins with the suffixes of the operation's name.
Text DestinationText(const TranslatorContext& inContext)
{
    const Instruction& instruction = inContext.instruction;
    const DestArgInfo& destination = instruction.destination;
    // A shift is a power of two, written as a multiplier or a divisor: 2 gives _x4 and -1 gives
    // _d2.
    const Text shift = Format(destination.shift > 0   ? "_x%d"
                              : destination.shift < 0 ? "_d%d"
                                                      : "",
                              1 << std::abs(destination.shift));
    // Suffixes come before the space because callers append this text directly to the operation's
    // name. The predicate stands between them and the register, giving a form such as "_sat (p0)
    // r0.xy".
    return Format(
        "%s%s%s%s %s%s%s", shift, destination.modifiers & kSaturate ? "_sat" : "",
        destination.modifiers & kPartialPrecision ? "_pp" : "", destination.modifiers & kCentroid ? "_centroid" : "",
        Format(instruction.predicated ? "(%s) " : "", SourceText(inContext, instruction.predicate)),
        RegisterName(inContext, destination.reg), WriteMaskText(inContext, destination.reg, destination.mask));
}

// Chooses the spelling for the shader version: before 1.4, TEXCRD is texcoord and TEXLD is tex.
// From 2.0 on, the controls of TEXLD add p for projected or b for biased.
Text OperationName(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    if (instruction.opcode == Opcode::TEXCRD && !IsAtLeast(ioContext, 1, 4))
        return Format("texcoord");
    if (instruction.opcode == Opcode::TEXLD && !IsAtLeast(ioContext, 1, 4))
        return Format("tex");

    const char* suffix = "";
    if (instruction.opcode == Opcode::TEXLD && IsAtLeast(ioContext, 2, 0))
        suffix = instruction.controls == kLookupProjected ? "p" : instruction.controls == kLookupBiased ? "b" : "";
    const bool compares =
        instruction.opcode == Opcode::IFC || instruction.opcode == Opcode::BREAKC || instruction.opcode == Opcode::SETP;
    // Zero controls mean there is no comparison to name, so the suffix stays empty.
    if (compares && instruction.controls != 0)
        suffix = ComparisonText(ioContext, kComparisons);

    Text name = Format("%s%s", InstructionName(ioContext), suffix);
    // Works in place on the local copy, up to its terminator. Digits and underscores pass through
    // unchanged.
    for (char& letter : std::span(name.characters, std::strlen(name.characters))) {
        if (letter >= 'A' && letter <= 'Z')
            letter += 'a' - 'A';
    }
    return name;
}

// A plus sign marks an instruction issued together with the one before it.
void EmitOperation(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    Text line = Format("%s%s", instruction.coissue ? "+" : "", OperationName(ioContext));
    if (instruction.hasDestination)
        line = Format("%s%s", line, DestinationText(ioContext));
    // The first source follows a comma only when a destination stands before it; otherwise a space
    // separates it from the name. Later sources always take a comma.
    for (int i = 0; i < instruction.sourceCount; ++i)
        line = Format(i > 0 || instruction.hasDestination ? "%s, %s" : "%s %s", line,
                      SourceText(ioContext, instruction.sources[i]));
    WriteLine(ioContext, "%s", line);
}

// Gives the part after dcl: a texture kind for samplers, nothing for miscellaneous registers, and
// otherwise the usage. Index 0 is left out, so texture coordinates read _texcoord, and with index
// 2 _texcoord2.
Text DeclarationText(const Instruction& inInstruction)
{
    if (inInstruction.destination.reg.type == RegisterType::kSampler)
        return Format(SamplerKindText(inInstruction.samplerKind, {"_2d", "_cube", "_volume"}));
    if (inInstruction.destination.reg.type == RegisterType::kMiscellaneous)
        return Format("");
    return Format(inInstruction.usageIndex == 0 ? "%s" : "%s%d", kUsageNames[static_cast<size_t>(inInstruction.usage)],
                  inInstruction.usageIndex);
}

void EmitInstruction(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    // The values are kept as raw 32-bit words, so DEF reinterprets the bits instead of converting
    // the number: 0x3F800000 stands for 1.0.
    const auto value = [&](int inIndex) { return FloatText(std::bit_cast<float>(instruction.values[inIndex])); };
    switch (instruction.opcode) {
    case Opcode::DCL:
        return WriteLine(ioContext, "dcl%s%s", DeclarationText(instruction), DestinationText(ioContext));
    case Opcode::DEF:
        return WriteLine(ioContext, "def%s, %s, %s, %s, %s", DestinationText(ioContext), value(0), value(1), value(2),
                         value(3));
    case Opcode::DEFI:
        return WriteLine(ioContext, "defi%s, %s", DestinationText(ioContext), IntegerListText(instruction.values));
    case Opcode::DEFB:
        // Any value other than zero counts as true.
        return WriteLine(ioContext, "defb%s, %s", DestinationText(ioContext), instruction.values[0] ? "true" : "false");
    default:
        return EmitOperation(ioContext);
    }
}

void BeginProgram(TranslatorContext& ioContext, std::string_view)
{
    const uint32_t minor = ioContext.minorVersion;
    // Minor version 1 is written as x only from major version 2 on, so 2.1 ends in 2_x while 1.1
    // stays 1_1. The software minor version is tested first and gives sw.
    const bool extended = ioContext.majorVersion >= 2 && minor == 1;
    WriteLine(ioContext, "%s_%u_%s", ShaderKind(ioContext), ioContext.majorVersion,
              Format(minor == kSoftwareMinorVersion ? "sw"
                     : extended                     ? "x"
                                                    : "%u",
                     minor));
}

} // namespace

// The phase and end hooks write bare words, and register and array names come from the shared
// naming functions, so reported names agree with those in the text.
constinit const ShaderProfile kD3DProfile{
    .name = "d3d",
    .BeginProgram = BeginProgram,
    .EmitInstruction = EmitInstruction,
    .BeginPhase = [](TranslatorContext& ioContext) { WriteLine(ioContext, "phase"); },
    .EndProgram = [](TranslatorContext& ioContext) { WriteLine(ioContext, "end"); },
    .RegisterVariableName = RegisterName,
    .ConstantArrayVariableName = AssemblyArrayName,
};

} // namespace NuvexaIF::shader
