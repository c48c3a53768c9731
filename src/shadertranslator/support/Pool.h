#pragma once

#include "shadertranslator/support/Allocator.h"

#include <algorithm>
#include <memory>
#include <span>

namespace NuvexaIF::shader {

// Allocations that all end together, so that no failure has anything of its own to undo.
struct Pool {
    Allocator* allocator;
    struct PoolBlock* blocks = nullptr;
};

void* AllocateInPool(Pool& ioPool, size_t inBytes);
const char* CopyTextToPool(Pool& ioPool, std::string_view inText);
void EmptyPool(Pool& ioPool);

// Cleared records. Empty when the memory is refused.
template <typename T>
std::span<T> NewArray(Pool& ioPool, size_t inCount)
{
    auto* items = static_cast<T*>(inCount == 0 ? nullptr : AllocateInPool(ioPool, inCount * sizeof(T)));
    if (!items)
        return {};
    std::uninitialized_value_construct_n(items, inCount);
    return {items, inCount};
}

// An array that grows inside a pool. Growing moves the items.
template <typename T>
struct List {
    std::span<T> storage;
    size_t count = 0;

    T* begin() const { return storage.data(); }
    T* end() const { return storage.data() + count; }
};

// Null when the memory is refused.
template <typename T>
T* Insert(Pool& ioPool, List<T>& ioList, size_t inIndex, const T& inItem)
{
    if (ioList.count == ioList.storage.size()) {
        const std::span<T> larger = NewArray<T>(ioPool, std::max<size_t>(8, 2 * ioList.count));
        if (larger.empty())
            return nullptr;
        std::ranges::copy(ioList, larger.begin());
        ioList.storage = larger;
    }
    std::copy_backward(ioList.begin() + inIndex, ioList.end(), ioList.end() + 1);
    ++ioList.count;
    return &(ioList.storage[inIndex] = inItem);
}

template <typename T>
T* Append(Pool& ioPool, List<T>& ioList, const T& inItem)
{
    return Insert(ioPool, ioList, ioList.count, inItem);
}

} // namespace NuvexaIF::shader
