/*
 * Reads the constant table of a shader into symbols that live as long as the result. The table is
 * copied first, then the header is checked, and then each constant is read along with its tree of
 * types. A single bad offset, name or type rejects the whole table with one error and leaves no
 * symbols. The constants, samplers apart, are then added to the context's variables.
 */
#include "shadertranslator/bytecode/ConstantTable.h"

namespace NuvexaIF::shader {
namespace {

// Types may name each other in a circle, so reading them needs limits.
constexpr int kDeepestType = 32;
// A limit on depth is not enough: if each type has ten members of the next type, the fifth level
// alone has 100000. The count is kept in the context and so runs on across all symbols.
constexpr size_t kMostMembers = 65536;

// Offsets count from the first byte after the block's code.
struct TableHeader {
    uint32_t size;
    uint32_t creatorOffset;
    uint32_t version;
    uint32_t constantCount;
    uint32_t constantsOffset;
    uint32_t flags;
    uint32_t targetOffset;
};
// Records are read straight from the bytes, so their layout must have no padding: seven fields of
// four bytes make 28.
static_assert(sizeof(TableHeader) == 28);

struct ConstantRecord {
    uint32_t nameOffset;
    uint16_t registerSet;
    uint16_t registerIndex;
    uint16_t registerCount;
    uint16_t reserved;
    uint32_t typeOffset;
    uint32_t defaultValueOffset;
};
// One field of four bytes, four of two and two more of four make 20.
static_assert(sizeof(ConstantRecord) == 20);

struct TypeRecord {
    uint16_t parameterClass;
    uint16_t parameterType;
    uint16_t rows;
    uint16_t columns;
    uint16_t elements;
    uint16_t memberCount;
    uint32_t membersOffset;
};
static_assert(sizeof(TypeRecord) == 16);

struct MemberRecord {
    uint32_t nameOffset;
    uint32_t typeOffset;
};
static_assert(sizeof(MemberRecord) == 8);

// The result's own copy of a table. Names point into it, so that a long name shared by many costs its length once.
struct Table {
    Bytes bytes;
    size_t textEnd; // Just past the last zero byte.

    // Null unless the text ends inside the table.
    const char* TextAt(uint32_t inOffset) const
    {
        // Below textEnd there is a zero byte at or after the offset, so reading the name stops
        // inside the table.
        return inOffset < textEnd ? reinterpret_cast<const char*>(bytes.data() + inOffset) : nullptr;
    }
};

Table CopyTable(TranslatorContext& ioContext, Bytes inBytes)
{
    const std::span<std::byte> copy = NewArray<std::byte>(ioContext.resultPool, inBytes.size());
    std::copy_n(inBytes.begin(), copy.size(), copy.begin());
    // Searches backwards for the last zero byte. If that is byte 9 of 12, two bytes are passed
    // over and textEnd is 12 - 2 = 10. Without a zero byte it is 0, and TextAt finds no text at
    // all.
    return {copy, static_cast<size_t>(copy.rend() - std::find(copy.rbegin(), copy.rend(), std::byte{0}))};
}

bool ReadTypeInfo(TranslatorContext& ioContext, const Table& inTable, uint32_t inOffset, int inDepth,
                  ShaderTypeInfo& outInfo)
{
    const auto type = ReadAt<TypeRecord>(inTable.bytes, inOffset);
    ioContext.typeMemberCount += type.memberCount;
    if (!Holds(inTable.bytes, inOffset, sizeof type) || inDepth > kDeepestType)
        return false;
    // The members' offset is checked only when there are members, so a plain type may hold
    // anything there.
    if (type.memberCount > 0 && (ioContext.typeMemberCount > kMostMembers ||
                                 !Holds(inTable.bytes, type.membersOffset, type.memberCount * sizeof(MemberRecord))))
        return false;

    const std::span members = NewArray<ShaderSymbolMember>(ioContext.resultPool, type.memberCount);
    outInfo = {type.parameterClass, type.parameterType, type.rows,     type.columns,
               type.elements,       type.memberCount,   members.data()};
    for (size_t i = 0; i < members.size(); ++i) {
        const auto member = ReadAt<MemberRecord>(inTable.bytes, type.membersOffset + i * sizeof(MemberRecord));
        members[i].name = inTable.TextAt(member.nameOffset);
        // Each level goes one deeper, which is what ends a circle of types.
        if (!members[i].name || !ReadTypeInfo(ioContext, inTable, member.typeOffset, inDepth + 1, members[i].info))
            return false;
    }
    return true;
}

bool ReadSymbol(TranslatorContext& ioContext, const Table& inTable, uint64_t inOffset, ShaderSymbol& outSymbol)
{
    const auto record = ReadAt<ConstantRecord>(inTable.bytes, inOffset);
    outSymbol = {inTable.TextAt(record.nameOffset), RegisterSet{record.registerSet}, record.registerIndex,
                 record.registerCount};
    // The default value is never read, but its offset must lie in the table. The register set is
    // checked here because ParseConstantTableComment uses it as an array index. Types start at
    // depth 1, so 32 nested levels pass and the 33rd fails.
    return outSymbol.name && record.defaultValueOffset < inTable.bytes.size() &&
           outSymbol.registerSet <= RegisterSet::kSampler &&
           ReadTypeInfo(ioContext, inTable, record.typeOffset, 1, outSymbol.info);
}

} // namespace

std::span<const ShaderSymbol> ReadConstantTable(TranslatorContext& ioContext, Bytes inBlock, uint32_t inVersion)
{
    // The block starts with its code, which takes one token, so the header is looked for after it.
    if (!Require(ioContext, Holds(inBlock, kTokenSize, sizeof(TableHeader)), "Truncated CTAB data"))
        return {};

    const Table table = CopyTable(ioContext, inBlock.subspan(kTokenSize));
    const auto header = ReadAt<TableHeader>(table.bytes, 0);
    bool sound = header.size == sizeof header && header.version == inVersion &&
                 header.creatorOffset < table.bytes.size() && table.TextAt(header.targetOffset) &&
                 Holds(table.bytes, header.constantsOffset, header.constantCount * sizeof(ConstantRecord));

    // With a bad header nothing is allocated for the count it claims, and the loop below does not
    // run.
    const std::span symbols = NewArray<ShaderSymbol>(ioContext.resultPool, sound ? header.constantCount : 0);
    for (size_t i = 0; sound && i < symbols.size(); ++i)
        sound = ReadSymbol(ioContext, table, header.constantsOffset + i * sizeof(ConstantRecord), symbols[i]);
    if (!Require(ioContext, sound, "Shader has corrupt CTAB data"))
        return {};
    return symbols;
}

void ParseConstantTableComment(TranslatorContext& ioContext, Bytes inBlock)
{
    // Indexed by RegisterSet, so the order must match that enum. Samplers come fourth and have no
    // entry, hence the test in the loop.
    constexpr DataType kDataTypeOfSet[] = {DataType::kBoolean, DataType::kInteger, DataType::kFloat};

    // Set before reading, so it holds for a rejected table too.
    ioContext.sawConstantTable = true;
    ioContext.symbols = ReadConstantTable(ioContext, inBlock, ioContext.versionToken);
    for (const ShaderSymbol& symbol : ioContext.symbols) {
        if (symbol.registerSet != RegisterSet::kSampler) {
            // A float symbol at register 4 with 3 registers becomes a variable that
            // FindFloatVariable finds for 4, 5 and 6.
            Append(
                ioContext.workPool, ioContext.variables,
                {kDataTypeOfSet[uint32_t(symbol.registerSet)], int(symbol.registerIndex), int(symbol.registerCount)});
        }
    }
}

} // namespace NuvexaIF::shader
