/*
 * Parses the preshader, a small program embedded in the shader's bytecode, into a ShaderPreshader
 * in the result pool. After the version check the data is split into four blocks, and then
 * literals, symbols and instructions are read in that order. The order matters, because each
 * instruction's operands are checked against the literals, symbols and output mappings. Errors in
 * the instructions do not keep the record from the context, but BuildParseResult passes it on only
 * when the error list is empty.
 */
#include "shadertranslator/bytecode/Preshader.h"

#include "shadertranslator/bytecode/ConstantTable.h"

namespace NuvexaIF::shader {
namespace {

constexpr uint32_t kPreshaderVersion = 0x46580201;

// A code's place in this list, from 1, is its opcode.
constexpr uint32_t kInstructionCodes[] = {
    0x1000, 0x1010, 0x1030, 0x1040, 0x1050, 0x1060, 0x1070, 0x1080, 0x1090, 0x10A0, 0x10B0, 0x10C0,
    0x2000, 0x2010, 0x2020, 0x2030, 0x2040, 0x2050, 0x2060, 0x2080, 0x3000, 0x3010, 0x5000, 0x5020,
    0xA000, 0xA010, 0xA020, 0xA030, 0xA040, 0xA050, 0xA060, 0xA080, 0xD000, 0xD020,
};
constexpr Field kElementCount{0, 7};

enum class OperandType : uint32_t { kLiteral = 1, kInput = 2, kOutput = 4, kTemporary = 7 };

// Most blocks open with their code and a count.
constexpr size_t kCountIndex = 1;
constexpr size_t kContentIndex = 2;
constexpr size_t kMappingCountIndex = 7;
// From here on lie pairs of a first register and a register count, as IsMappedOutput reads them.
constexpr size_t kMappingsIndex = 8;
// ReadInstructions takes the operand's type from the second of these and its index from the third.
constexpr size_t kTokensPerOperand = 3;

// These are views into the token data, not copies. An empty view means that the block has not been
// found, which is how FindBlocks notices duplicates and absent blocks.
struct Blocks {
    Bytes constantTable;
    Bytes outputMappings;
    Bytes instructions;
    Bytes literals;
};

constexpr std::pair<const char*, Bytes Blocks::*> kBlockCodes[] = {
    {"CTAB", &Blocks::constantTable},
    {"PRSI", &Blocks::outputMappings},
    {"FXLC", &Blocks::instructions},
    {"CLIT", &Blocks::literals},
};

bool FindBlocks(TranslatorContext& ioContext, Bytes inBytes, Blocks& outBlocks)
{
    while (!inBytes.empty()) {
        const uint32_t token = TokenAt(inBytes, 0);
        // The upper half holds the length in tokens below its top bit, so 0x8003 still means 3
        // tokens. The stray bit is reported below, but does not stop the walk.
        const size_t size = (field::kHighHalf.Of(token) & INT16_MAX) * kTokenSize;
        if (!Require(ioContext, field::kLowHalf.Of(token) == kCommentMark && Holds(inBytes, kTokenSize, size),
                     "Bogus preshader data."))
            return false;
        Require(ioContext, !field::kHighBit.Of(token), "comment token high bit must be zero.");

        const Bytes block = inBytes.subspan(kTokenSize, size);
        // Advancing before the block is examined lets the loop skip an empty comment without
        // meeting it again.
        inBytes = inBytes.subspan(kTokenSize + size);
        if (block.empty())
            continue;
        const auto* known =
            std::ranges::find_if(kBlockCodes, [&](const auto& inRow) { return BlockCode(block) == inRow.first; });
        // The order of the two tests matters: the second dereferences known, which is the end of
        // the table if the code was not found.
        if (!Require(ioContext, known != std::end(kBlockCodes), "Bogus preshader section.") ||
            !Require(ioContext, (outBlocks.*known->second).empty(), "Multiple %s preshader blocks.", known->first))
            return false;
        outBlocks.*known->second = block;
    }
    return std::ranges::all_of(kBlockCodes, [&](const auto& inRow) {
        return Require(ioContext, !(outBlocks.*inRow.second).empty(), "No %s block in preshader.", inRow.first);
    });
}

// The block's count, when it has room for that many items of two tokens.
std::optional<size_t> ReadCount(Bytes inBlock)
{
    // A count of 3 needs 2 + 2 * 3 = 8 tokens. This suits both callers, as a literal takes two
    // tokens and an instruction at least two. It also refuses an absurd count before an array of
    // that size is allocated.
    const size_t count = TokenAt(inBlock, kCountIndex);
    return kContentIndex + 2 * count <= TokenCount(inBlock) ? std::optional(count) : std::nullopt;
}

bool ReadLiterals(TranslatorContext& ioContext, Bytes inBlock, ShaderPreshader& ioPreshader)
{
    const std::optional<size_t> count = ReadCount(inBlock);
    if (!Require(ioContext, count.has_value(), "Bogus CLIT block in preshader."))
        return false;
    const std::span literals = NewArray<double>(ioContext.resultPool, *count);
    // The loop is bounded by the span and not by the count, since the span is empty if the
    // allocation failed.
    for (size_t i = 0; i < literals.size(); ++i)
        literals[i] = ReadAt<double>(inBlock, kContentIndex * kTokenSize + i * sizeof(double));
    ioPreshader.literals = literals;
    return true;
}

// Components are numbered four to a register, so 13 is the second component of register 3. The
// 64-bit parameters keep the sum of first register and count from wrapping.
bool InRegisters(uint32_t inComponent, uint64_t inFirstRegister, uint64_t inRegisterCount)
{
    return inComponent / 4 >= inFirstRegister && inComponent / 4 < inFirstRegister + inRegisterCount;
}

// Trusts the mapping count, so ParsePreshader has to check it against the block's size beforehand.
bool IsMappedOutput(Bytes inMappings, uint32_t inComponent)
{
    for (size_t i = 0; i < TokenAt(inMappings, kMappingCountIndex); ++i) {
        if (InRegisters(inComponent, TokenAt(inMappings, kMappingsIndex + 2 * i),
                        TokenAt(inMappings, kMappingsIndex + 2 * i + 1)))
            return true;
    }
    return false;
}

PreshaderOperandKind CheckOperand(TranslatorContext& ioContext, const Blocks& inBlocks, OperandType inType,
                                  uint32_t inIndex, ShaderPreshader& ioPreshader)
{
    const auto holdsIndex = [&](const ShaderSymbol& inSymbol) {
        return InRegisters(inIndex, inSymbol.registerIndex, inSymbol.registerCount);
    };
    switch (inType) {
    case OperandType::kLiteral:
        Require(ioContext, inIndex < ioPreshader.literals.size(), "Bogus preshader literal index.");
        return PreshaderOperandKind::kLiteral;
    case OperandType::kOutput:
        Require(ioContext, IsMappedOutput(inBlocks.outputMappings, inIndex), "Bogus preshader output index.");
        return PreshaderOperandKind::kOutput;
    case OperandType::kTemporary:
        // The largest index is refused because adding 1 to it would wrap to 0. Otherwise the
        // highest index seen sets the count: index 5 raises it to at least 6.
        Require(ioContext, inIndex < UINT32_MAX, "Bogus preshader FXLC block.");
        ioPreshader.temporaryCount = std::max(ioPreshader.temporaryCount, inIndex + 1);
        return PreshaderOperandKind::kTemporary;
    case OperandType::kInput:
        Require(ioContext, std::ranges::any_of(ioPreshader.symbols, holdsIndex), "Bogus preshader input index.");
        break;
    }
    return PreshaderOperandKind::kInput;
}

void ReadInstructions(TranslatorContext& ioContext, const Blocks& inBlocks, ShaderPreshader& ioPreshader)
{
    const Bytes block = inBlocks.instructions;
    const std::optional<size_t> count = ReadCount(block);
    if (!Require(ioContext, count.has_value(), "Bogus preshader FXLC block."))
        return;

    const std::span instructions = NewArray<PreshaderInstruction>(ioContext.resultPool, *count);
    ioPreshader.instructions = instructions;
    size_t next = kContentIndex;
    for (PreshaderInstruction& instruction : instructions) {
        const uint32_t token = TokenAt(block, next++);
        // The token holds one less than the number of operands that follow. Adding in 64 bits
        // keeps a token of all ones from becoming 0 and passing the test below.
        const uint64_t operandCount = TokenAt(block, next++) + uint64_t{1};
        const auto* code = std::ranges::find(kInstructionCodes, field::kHighHalf.Of(token));
        // The third code, 0x1030, gives opcode 3. An unknown code is reported, but reading
        // continues with the operands.
        if (Require(ioContext, code != std::end(kInstructionCodes), "Unknown preshader opcode."))
            instruction.opcode = code - kInstructionCodes + 1;
        // The operands must fit both the instruction's fixed array and what is left of the block.
        const bool fits = operandCount <= std::size(instruction.operands) &&
                          next + operandCount * kTokensPerOperand <= TokenCount(block);
        if (!Require(ioContext, fits, "Bogus preshader FXLC block."))
            return;

        instruction.elementCount = kElementCount.Of(token);
        instruction.operandCount = operandCount;
        for (PreshaderOperand& operand : std::span(instruction.operands, operandCount)) {
            operand.index = TokenAt(block, next + 2);
            operand.kind =
                CheckOperand(ioContext, inBlocks, OperandType{TokenAt(block, next + 1)}, operand.index, ioPreshader);
            next += kTokensPerOperand;
        }
    }
}

} // namespace

void ParsePreshader(TranslatorContext& ioContext, Bytes inBlock)
{
    // A block too short to hold a version is ignored without an error.
    if (TokenCount(inBlock) < 2 ||
        !Require(ioContext, TokenAt(inBlock, 1) == kPreshaderVersion, "Unsupported preshader version."))
        return;

    // The blocks lie between the version and a closing token.
    const Bytes afterVersion = inBlock.subspan(2 * kTokenSize);
    Blocks blocks;
    // With nothing after the version there is no closing token to take off, and the subtraction
    // would wrap.
    if (!FindBlocks(ioContext, afterVersion.first(afterVersion.empty() ? 0 : afterVersion.size() - kTokenSize), blocks))
        return;

    const std::span record = NewArray<ShaderPreshader>(ioContext.resultPool, 1);
    if (record.empty() || !ReadLiterals(ioContext, blocks.literals, record[0]))
        return;
    const uint64_t mappingCount = TokenAt(blocks.outputMappings, kMappingCountIndex);
    // Two mappings need 8 + 2 * 2 + 2 = 14 tokens. The count is widened to 64 bits so that
    // doubling it can't wrap.
    if (!Require(ioContext, kMappingsIndex + 2 * mappingCount + 2 <= TokenCount(blocks.outputMappings),
                 "Bogus preshader PRSI data"))
        return;

    // Whether the constant table was read properly is judged by new errors alone, so an earlier
    // complaint, such as a comment's high bit, does not end the parsing here.
    const size_t earlierErrors = ErrorCount(*ioContext.errors);
    record[0].symbols = ReadConstantTable(ioContext, blocks.constantTable, kPreshaderVersion);
    if (ErrorCount(*ioContext.errors) > earlierErrors)
        return;
    ReadInstructions(ioContext, blocks, record[0]);
    ioContext.preshader = record.data();
}

} // namespace NuvexaIF::shader
