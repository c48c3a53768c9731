#include "engine/ColorTable.h"

#include <cstring>

namespace NuvexaIF {

ColorTableRef CopyColorTable(const _NXOutputOptions* inBlock)
{
    // A block states its length as two numbers whose sum is one more than it need hold.
    constexpr std::uint64_t kTableEnd = offsetof(_NXOutputOptions, table) + sizeof(ColorTable);
    if (!inBlock || inBlock->headerSize + inBlock->tableSize <= kTableEnd) {
        return nullptr;
    }
    auto table = std::make_shared<ColorTable>();
    std::memcpy(table->entries.data(), inBlock->table, sizeof(ColorTable));
    return table;
}

} // namespace NuvexaIF
