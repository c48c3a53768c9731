/*
 * Reads and checks the instructions that declare inputs, outputs and samplers (DCL) or define
 * constants (DEF, DEFB, DEFI). The work is split in two: the parse functions read the tokens into
 * the context's current instruction, then ParseInstructionToken calls ValidateDcl or ValidateDef,
 * which record what was read as samplers, attributes, constants and defined registers. The
 * validators read no tokens, so they depend on the parse having filled the instruction first. A
 * failed Require answers false and parsing goes on, so the token counts are still answered after
 * an error.
 */
#include "shadertranslator/bytecode/Declarations.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Parameters.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/bytecode/TokenReader.h"
#include "shadertranslator/bytecode/Validation.h"

namespace NuvexaIF::shader {
namespace {

using enum RegisterType;

// The bits of a declaration token that must be zero, by what the token says.
constexpr uint32_t kReservedWithUsage = 0x7FF0FFE0;
// Bits 0 to 26 are reserved here, which leaves bits 27 to 30 for the sampler's texture type.
constexpr uint32_t kReservedWithTextureType = 0x07FFFFFF;
// Bit 31 is left out of all three masks because ParseDeclarationArguments requires it to be one.
// With this mask 0x80000000 passes and 0x80000001 fails.
constexpr uint32_t kReservedWithNothing = 0x7FFFFFFF;

using ReservedBits = std::optional<uint32_t>; // None when the register cannot be declared.

struct DefinitionForm {
    RegisterType type;
    const char* typeName;
    int valueCount;
};

// Opcodes other than DEFB and DEFI get the form of DEF, so this must be asked only about the three
// defining opcodes.
DefinitionForm GetDefinitionForm(Opcode inOpcode)
{
    if (inOpcode == Opcode::DEFB)
        return {kBooleanConstant, "CONSTBOOL", 1};
    if (inOpcode == Opcode::DEFI)
        return {kIntegerConstant, "CONSTING", 4};
    return {kConstant, "CONST", 4};
}

ReservedBits ReadUsage(Instruction& ioInstruction, uint32_t inToken)
{
    ioInstruction.usage = static_cast<Usage>(field::kUsage.Of(inToken));
    ioInstruction.usageIndex = field::kUsageIndex.Of(inToken);
    return kReservedWithUsage;
}

// Answers the mask for the face and pixel position registers, and none for other miscellaneous
// registers, which the caller reports as an invalid register type.
ReservedBits ReadMiscellaneousDeclaration(TranslatorContext& ioContext)
{
    const DestArgInfo& declared = ioContext.instruction.destination;
    ioContext.instruction.usage = Usage::kUnknown;
    if (declared.reg == kFace) {
        Require(ioContext, declared.declaredMask == kMaskXYZW, "DCL face writemask must be full");
        Require(ioContext, declared.modifiers == 0, "DCL face result modifier must be zero");
        Require(ioContext, declared.shift == 0, "DCL face shift scale must be zero");
    }
    return declared.reg == kFace || declared.reg == kPixelPosition ? ReservedBits(kReservedWithNothing) : std::nullopt;
}

ReservedBits ReadPixelDeclaration(TranslatorContext& ioContext, uint32_t inToken)
{
    Instruction& instruction = ioContext.instruction;
    const Register declared = instruction.destination.reg;
    if (!IsAtLeast(ioContext, 2, 0))
        return std::nullopt;

    if (declared.type == kSampler) {
        const SamplerKind kind = instruction.samplerKind = SamplerKind{field::kTextureType.Of(inToken)};
        Require(ioContext, kind >= SamplerKind::k2D && kind <= SamplerKind::kVolume, "unknown sampler texture type");
        return kReservedWithTextureType;
    }
    if (declared.type == kMiscellaneous && IsAtLeast(ioContext, 3, 0))
        return ReadMiscellaneousDeclaration(ioContext);
    if (declared.type != kInput && declared.type != kTexture)
        return std::nullopt;

    // Before 3.0 the token carries no usage, so the register itself supplies it: input 1 becomes
    // color 1 and texture 3 becomes texcoord 3. ValidateDcl can then treat old and new shaders
    // alike.
    if (!IsAtLeast(ioContext, 3, 0)) {
        instruction.usage = declared.type == kInput ? Usage::kColor : Usage::kTexCoord;
        instruction.usageIndex = declared.number;
        return kReservedWithNothing;
    }
    const ReservedBits reserved = ReadUsage(instruction, inToken);
    if (declared.type == kTexture) {
        if (instruction.usage == Usage::kTexCoord)
            Require(ioContext, instruction.usageIndex <= 7, "DCL texcoord usage must have 0-7 index");
        else if (Require(ioContext, instruction.usage == Usage::kColor, "Invalid DCL texture usage"))
            Require(ioContext, instruction.usageIndex == 0, "DCL color usage must have 0 index");
    }
    return reserved;
}

ReservedBits ReadVertexDeclaration(TranslatorContext& ioContext, uint32_t inToken)
{
    const RegisterType type = ioContext.instruction.destination.reg.type;
    // Inputs can be declared from 1.1 on, outputs from 3.0 on.
    if ((type == kInput && IsAtLeast(ioContext, 1, 1)) || (type == kOutput && IsAtLeast(ioContext, 3, 0)))
        return ReadUsage(ioContext.instruction, inToken);
    return std::nullopt;
}

bool RequireBeforeInstructions(TranslatorContext& ioContext)
{
    // The count is of instruction slots, not tokens. DCL and the DEF family take 0 slots in the
    // instruction table, so any number of them can follow each other, while a single MOV makes the
    // next one fail.
    return Require(ioContext, ioContext.instructionCount == 0, "%s token must come before any instructions",
                   InstructionName(ioContext));
}

} // namespace

int ParseDeclarationArguments(TranslatorContext& ioContext)
{
    Require(ioContext, field::kHighBit.Of(PeekToken(ioContext)), "Bit #31 in DCL token must be one");
    const uint32_t token = ReadToken(ioContext);

    DestArgInfo& declared = ioContext.instruction.destination;
    ParseDestinationParameter(ioContext, declared);
    Require(ioContext, declared.shift == 0, "shift scale in DCL");
    Require(ioContext, !declared.relative, "relative addressing in DCL");

    const ReservedBits reserved =
        IsPixelShader(ioContext) ? ReadPixelDeclaration(ioContext, token) : ReadVertexDeclaration(ioContext, token);
    // An empty result must be caught before the mask is dereferenced; the reserved bits are
    // compared only when there is a mask.
    if (Require(ioContext, reserved.has_value(), "invalid DCL register type for this shader model"))
        Require(ioContext, (token & *reserved) == 0, "reserved bits in DCL dword aren't zero");
    // The instruction token, the declaration token and one destination token. A relative
    // destination was reported as an error above, so no address token is counted.
    return 3;
}

int ParseDefinitionArguments(TranslatorContext& ioContext)
{
    Instruction& instruction = ioContext.instruction;
    const DefinitionForm form = GetDefinitionForm(instruction.opcode);
    ParseDestinationParameter(ioContext, instruction.destination);
    Require(ioContext, instruction.destination.reg.type == form.type, "%s using non-%s register",
            InstructionName(ioContext), form.typeName);
    Require(ioContext, !instruction.destination.relative, "relative addressing in %s", InstructionName(ioContext));

    // The tokens are kept as raw bits, floats included; the type of the constant register tells
    // later code how to read them.
    for (uint32_t& value : std::span(instruction.values, form.valueCount))
        value = ReadToken(ioContext);
    // Any nonzero token means true, so 5 is stored as 1.
    if (form.type == kBooleanConstant)
        instruction.values[0] = instruction.values[0] != 0;
    // The instruction and destination tokens plus the values: 3 for DEFB, 6 for DEF and DEFI.
    return 2 + form.valueCount;
}

void ValidateDcl(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    const Register declared = instruction.destination.reg;
    if (RequireBeforeInstructions(ioContext)) {
        // The usage range is checked for vertex shaders only, as pixel declarations include
        // samplers, which have no usage, and miscellaneous registers, whose usage is set to
        // unknown on purpose.
        if (!Require(ioContext, IsPixelShader(ioContext) || instruction.usage <= Usage::kSample, "unknown DCL usage"))
            return;
        if (IsPixelShader(ioContext) && declared.type == kSampler)
            AddSampler(ioContext, declared.number, instruction.samplerKind);
        else
            AddAttribute(ioContext, declared, instruction.usage, instruction.usageIndex,
                         instruction.destination.modifiers);
    }
    // Also reached when the declaration came too late, so that the register still counts as
    // defined.
    FindOrAddRegister(ioContext, ioContext.definedRegisters, declared);
}

void ValidateDef(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    const Register defined = instruction.destination.reg;
    if (!RequireBeforeInstructions(ioContext) ||
        !Require(ioContext, defined.type == GetDefinitionForm(instruction.opcode).type,
                 "%s token using invalid register", InstructionName(ioContext)))
        return;

    // The count before the append is the constant's position in the list: 0 for the first, 1 for
    // the second.
    DefinedConstant constant{{GetDataType(defined.type), defined.number}, ioContext.constants.count};
    std::ranges::copy(instruction.values, constant.value.bits);
    Append(ioContext.workPool, ioContext.constants, constant);
    FindOrAddRegister(ioContext, ioContext.definedRegisters, defined);
}

} // namespace NuvexaIF::shader
