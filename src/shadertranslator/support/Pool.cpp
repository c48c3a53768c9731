/*
 * Links each allocation to the one before it through a header in front of the caller's bytes, so
 * that EmptyPool can release them all and leave the pool ready for use. No destructors run.
 */
#include "shadertranslator/support/Pool.h"

#include <utility>

namespace NuvexaIF::shader {

// The caller's bytes follow.
struct PoolBlock {
    PoolBlock* next;
};

void* AllocateInPool(Pool& ioPool, size_t inBytes)
{
    void* memory = Allocate(*ioPool.allocator, sizeof(PoolBlock) + inBytes);
    if (!memory)
        return nullptr;
    ioPool.blocks = new (memory) PoolBlock{ioPool.blocks};
    return ioPool.blocks + 1;
}

const char* CopyTextToPool(Pool& ioPool, std::string_view inText)
{
    // The last character is already zero, since NewArray clears what it returns.
    const std::span<char> copy = NewArray<char>(ioPool, inText.size() + 1);
    if (!copy.empty())
        inText.copy(copy.data(), inText.size());
    return copy.data();
}

void EmptyPool(Pool& ioPool)
{
    while (ioPool.blocks)
        Release(*ioPool.allocator, std::exchange(ioPool.blocks, ioPool.blocks->next));
}

} // namespace NuvexaIF::shader
