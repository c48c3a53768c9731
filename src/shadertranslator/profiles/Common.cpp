#include "shadertranslator/profiles/Common.h"

#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace NuvexaIF::shader {

const char* ShaderKind(const TranslatorContext& inContext)
{
    return IsPixelShader(inContext) ? "ps" : "vs";
}

Text ComponentsText(Mask inMask, Swizzle inSwizzle)
{
    Text text;
    char* end = text.characters;
    *end++ = '.';
    for (int component = 0; component < 4; ++component) {
        if (inMask & 1 << component)
            *end++ = kComponentLetters[inSwizzle[component]];
    }
    *end = '\0';
    return text;
}

Text WriteMaskText(const TranslatorContext& inContext, Register inRegister, Mask inMask)
{
    return inMask == kMaskXYZW || IsScalarRegister(inContext, inRegister) ? Format("") : ComponentsText(inMask);
}

const char* ComparisonText(TranslatorContext& ioContext, const std::array<const char*, 6>& inTable)
{
    const uint32_t control = ioContext.instruction.controls;
    return Require(ioContext, control >= 1 && control <= inTable.size(), "unknown comparison control")
               ? inTable[control - 1]
               : "";
}

Text FloatText(float inValue)
{
    constexpr int kDecimals = 6;
    constexpr size_t kLongestFixedText = 29;

    Text text;
    char* const first = text.characters;
    auto [end, error] = std::to_chars(first, first + kLongestFixedText, inValue, std::chars_format::fixed, kDecimals);
    float readBack = NAN;
    if (error == std::errc())
        std::from_chars(first, end, readBack);

    if (std::isfinite(inValue) && readBack == inValue) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    } else {
        end = std::to_chars(first, first + kLongestFixedText, inValue).ptr;
    }
    *end = '\0';
    return text;
}

Text FloatListText(TranslatorContext& ioContext, std::span<const uint32_t, 4> inBits)
{
    const auto item = [&](int inIndex) {
        const Text text = FloatText(std::bit_cast<float>(inBits[inIndex]));
        return Format(std::strpbrk(text.characters, ".e") ? "%s" : "%s.0", text);
    };
    const auto isFinite = [](uint32_t inValue) { return std::isfinite(std::bit_cast<float>(inValue)); };
    Require(ioContext, std::ranges::all_of(inBits, isFinite), "constant is not a finite number");
    return Format("%s, %s, %s, %s", item(0), item(1), item(2), item(3));
}

Text IntegerListText(std::span<const uint32_t, 4> inBits)
{
    return Format("%d, %d, %d, %d", int(inBits[0]), int(inBits[1]), int(inBits[2]), int(inBits[3]));
}

Text AssemblyArrayName(const TranslatorContext&, const ConstantVariable& inVariable)
{
    return Format("c_array_%d_%d", inVariable.base, inVariable.count);
}

int CountSourcesRead(const Instruction& inInstruction)
{
    const bool matrix = inInstruction.opcode >= Opcode::M4X4 && inInstruction.opcode <= Opcode::M3X2;
    return matrix ? 1 + GetMatrixShape(inInstruction.opcode).rows : inInstruction.sourceCount;
}

bool ReadsItsDestination(const Instruction& inInstruction)
{
    const auto sources = std::span(inInstruction.sources).first(CountSourcesRead(inInstruction));
    return std::ranges::count(sources, inInstruction.destination.reg, &SourceArgInfo::reg) > 0;
}

Opcode GetArithmeticOpcode(const TranslatorContext& inContext)
{
    const Instruction& instruction = inContext.instruction;
    const bool toAddress = !IsPixelShader(inContext) && instruction.destination.reg.type == RegisterType::kAddress;
    return instruction.opcode == Opcode::MOV && toAddress ? Opcode::MOVA : instruction.opcode;
}

bool WritesNoCode(Opcode inOpcode)
{
    using enum Opcode;
    return inOpcode == NOP || inOpcode == DCL || inOpcode == TEXM3X2PAD || inOpcode == TEXM3X3PAD;
}

bool CompletesTextureMatrix(Opcode inOpcode)
{
    using enum Opcode;
    return inOpcode == TEXM3X2TEX || inOpcode == TEXM3X3 || inOpcode == TEXM3X3TEX || inOpcode == TEXM3X3SPEC ||
           inOpcode == TEXM3X3VSPEC;
}

const char* SamplerKindText(std::optional<SamplerKind> inKind, const std::array<const char*, 3>& inTable)
{
    const uint32_t index = uint32_t(inKind.value_or(SamplerKind::kNone)) - uint32_t(SamplerKind::k2D);
    return index < inTable.size() ? inTable[index] : nullptr;
}

int IndexInArray(const ConstantVariable& inArray, Register inConstant)
{
    return (inArray.firstConstant ? 0 : inArray.emitPosition) + inConstant.number - inArray.base;
}

CallSite BeginSubroutine(TranslatorContext& ioContext)
{
    RegisterEntry& label = *FindRegister(ioContext.usedRegisters, ioContext.instruction.sources[0].reg);
    ioContext.profileState.subroutine = label.reg;
    label.discarded = label.callSite == CallSite::kNone;
    if (label.discarded)
        ioContext.section = Section::kDiscard;
    return label.callSite;
}

Register GetCalledLabel(TranslatorContext& ioContext)
{
    const Register label = ioContext.instruction.sources[0].reg;
    if (ioContext.section == Section::kDiscard)
        return label;
    Require(ioContext, !FindRegister(ioContext.usedRegisters, label)->discarded,
            "label l%d is first called after its subroutine", label.number);
    if (ProfileState& state = ioContext.profileState; state.subroutine)
        Append(ioContext.workPool, state.nestedCalls, {state.subroutine->number, label.number});
    return label;
}

void ReportUndefinedLabel(TranslatorContext& ioContext, Register inLabel)
{
    AddTranslatorError(ioContext, "CALL to undefined label l%d", inLabel.number);
}

std::array<TextureMatrixRow, 3> GetTextureMatrix(const TranslatorContext& inContext)
{
    const TextureMatrixRow last{inContext.instruction.destination.reg, inContext.instruction.sources[0]};
    if (inContext.instruction.opcode == Opcode::TEXM3X2TEX)
        return {*inContext.pad3x2, last};
    return {*inContext.pads3x3[0], *inContext.pads3x3[1], last};
}

} // namespace NuvexaIF::shader
