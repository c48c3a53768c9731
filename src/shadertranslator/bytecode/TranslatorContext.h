#pragma once

#include "shadertranslator/ShaderTranslator.h"
#include "shadertranslator/bytecode/Tokens.h"
#include "shadertranslator/support/ErrorList.h"
#include "shadertranslator/support/Pool.h"
#include "shadertranslator/support/ShaderBuffer.h"
#include "shadertranslator/support/Text.h"

#include <array>
#include <optional>

namespace NuvexaIF::shader {

// A named range of constant registers, which relative addressing may index.
struct ConstantVariable {
    DataType type;
    int base;
    int count;
    // Where its values start among the defined constants. None for a variable of the constant table.
    std::optional<size_t> firstConstant;
    bool used = false;
    int emitPosition = -1; // Its place among the uniforms, which the profile chooses.
};

struct DefinedConstant {
    ShaderConstant value;
    size_t order;
};

struct DestArgInfo {
    Register reg;
    bool relative;
    Mask mask; // Just x for a scalar register.
    Mask declaredMask;
    uint32_t modifiers;
    int shift; // The result is scaled by 2 to this power.
};

struct SourceArgInfo {
    Register reg;
    Swizzle swizzle;
    SourceModifier modifier;
    bool relative;
    Register index;
    uint32_t indexComponent;
    const ConstantVariable* array;
};

struct Instruction {
    Opcode opcode;
    uint32_t controls;
    bool coissue;
    bool predicated;
    bool hasDestination;
    int sourceCount; // As written: a matrix counts once, though its further rows follow it.
    DestArgInfo destination;
    std::array<SourceArgInfo, 5> sources;
    SourceArgInfo predicate;
    uint32_t values[4]; // Of DEF, DEFI and DEFB.
    Usage usage;        // These three of DCL.
    int usageIndex;
    SamplerKind samplerKind;
};

enum class CallSite { kNone, kOutsideLoop, kInsideLoop };

// What is known of one register. Each list uses the fields that concern it.
struct RegisterEntry {
    Register reg;
    bool written = false;
    Usage usage = Usage::kUnknown;
    int usageIndex = 0;
    uint32_t modifiers = 0;
    SamplerKind samplerKind = SamplerKind::kNone;
    bool bumpEnvironment = false;
    CallSite callSite = CallSite::kNone;
    bool discarded = false; // A subroutine that nothing had called when it was met.
    const ConstantVariable* array = nullptr;
};

// Ordered by number, then by type.
using RegisterList = List<RegisterEntry>;

// An IF, LOOP or REP that has not ended yet. An IF becomes an ELSE.
struct Block {
    Opcode opener;
    int startLabel; // For profiles that jump.
    int exitLabel;
};

// One row of a texture matrix: a texture coordinate and the vector that it is multiplied with.
struct TextureMatrixRow {
    Register coordinate;
    SourceArgInfo vector;
};

// In the order of the output. What goes to the last is dropped.
enum class Section { kHeader, kDeclarations, kSupportFunctions, kSubroutines, kEntry, kBody, kDiscard, kCount };

// What a push into another section leaves, to be restored by its pop.
struct SavedOutput {
    Section section;
    int indentation;
};

// From one subroutine to another, by the numbers of their labels.
struct SubroutineCall {
    int caller;
    int callee;
};

// What the profiles remember from one operation to the next.
struct ProfileState {
    bool branching = false;
    bool nv3 = false;
    bool nv4 = false;
    bool wroteLit = false;
    bool wroteReflection = false;
    bool wroteLevelPreamble = false;
    bool declaredPosition = false;
    int inputCount = 0;
    int scratchCount = 0; // Starts anew with each instruction.
    int mostScratches = 0;
    int labelCount = 0;
    std::optional<uint32_t> loadedAddressComponent;
    std::optional<Register> subroutine; // None in the main program.
    List<SubroutineCall> nestedCalls;
};

// All that one translation knows.
struct TranslatorContext {
    static constexpr int kBranchLabelStackSize = 32;
    static constexpr int kSavedOutputCount = 2;

    Allocator allocator;
    Pool workPool{&allocator};
    Pool resultPool{&allocator}; // Goes to the result, unless there is an error.
    ErrorList* errors = nullptr;
    bool tokenFailed = false; // Cleared before each token.
    int32_t position = kPositionBeforeParsing;

    const struct ShaderProfile* profile = nullptr;
    std::span<const ShaderSwizzle> swizzles;
    std::span<const ShaderSamplerMap> samplerMap;

    std::span<const std::byte> stream; // Whole tokens, which need not be aligned.
    size_t cursor = 0;                 // The index of the next token.

    uint32_t versionToken = 0;
    ShaderType shaderType = ShaderType::kUnknown;
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;

    Instruction instruction{};
    Opcode previousOpcode = Opcode::NOP;
    int instructionCount = 0;
    int compareCount = 0;

    std::array<Block, kBranchLabelStackSize> blocks{};
    int blockCount = 0;
    Block endedBlock{}; // For the profile, which sees an instruction after it has closed its block.
    int loopCount = 0;
    int repCount = 0;
    int highestRepCount = 0;

    std::optional<TextureMatrixRow> pad3x2;
    std::optional<TextureMatrixRow> pads3x3[2];
    bool resetPads = false; // After this instruction.

    RegisterList usedRegisters;
    RegisterList definedRegisters;
    RegisterList uniforms;
    RegisterList attributes;
    RegisterList samplers;
    List<DefinedConstant> constants;
    List<ConstantVariable> variables; // Searched newest first.
    int floatUniformCount = 0;
    int integerUniformCount = 0;
    int booleanUniformCount = 0;

    bool sawConstantTable = false;
    bool constantArraysDetermined = false;
    bool relativeInputAddressing = false;
    bool severalColorOutputs = false;
    bool samplerChangedKind = false; // After an instruction had used it.
    size_t typeMemberCount = 0;
    std::span<const ShaderSymbol> symbols;
    const ShaderPreshader* preshader = nullptr;

    std::array<ShaderBuffer*, static_cast<size_t>(Section::kCount)> sections{};
    Section section = Section::kBody;
    int indentation = 0;
    std::array<SavedOutput, kSavedOutputCount> savedOutputs{};
    int outputDepth = 0;
    ProfileState profileState;
};

inline bool IsPixelShader(const TranslatorContext& inContext)
{
    return inContext.shaderType == ShaderType::kPixel;
}

// The software variants count as minor version 1.
inline bool IsAtLeast(const TranslatorContext& inContext, uint32_t inMajor, uint32_t inMinor)
{
    const uint32_t minor = inContext.minorVersion == kSoftwareMinorVersion ? 1 : inContext.minorVersion;
    return std::pair(inContext.majorVersion, minor) >= std::pair(inMajor, inMinor);
}

// While this holds, nothing is recorded or written.
inline bool HasFailed(const TranslatorContext& inContext)
{
    return inContext.tokenFailed || inContext.allocator.failed;
}

void AddTranslatorError(TranslatorContext& ioContext, const char* inFormat, const auto&... inArguments)
{
    ioContext.tokenFailed = true;
    if (!ioContext.allocator.failed)
        AddErrorFormat(*ioContext.errors, nullptr, ioContext.position, inFormat, FormatArgument(inArguments)...);
}

// Reports the error unless the condition holds, and answers the condition.
bool Require(TranslatorContext& ioContext, bool inCondition, const char* inFormat, const auto&... inArguments)
{
    if (!inCondition)
        AddTranslatorError(ioContext, inFormat, inArguments...);
    return inCondition;
}

} // namespace NuvexaIF::shader
