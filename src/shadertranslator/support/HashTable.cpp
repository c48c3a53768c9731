/*
 * Keeps items in 256 chains, chosen by the hash of the key, and leaves hashing, comparing and
 * releasing to the functions the table was made with. Keys and values are stored as bare pointers,
 * so they must stay valid while their item is in the table. FindLink returns the link rather than
 * the item, which lets a lookup or a removal relink the chain without tracking the previous item.
 */
#include "shadertranslator/support/HashTable.h"

#include <utility>

namespace NuvexaIF::shader {

struct HashItem {
    const void* key;
    const void* value;
    HashItem* next;
};

struct HashTable {
    static constexpr uint32_t kBucketCount = 256;

    Allocator* allocator;
    HashFunctions functions;
    bool allowDuplicates;
    HashItem* buckets[kBucketCount] = {};
};

namespace {

uint32_t BucketOf(const HashTable& inTable, const void* inKey)
{
    return inTable.functions.hash(inKey, inTable.functions.data) % HashTable::kBucketCount;
}

bool Matches(const HashTable& inTable, const HashItem& inItem, const void* inKey)
{
    return inTable.functions.match(inItem.key, inKey, inTable.functions.data);
}

// The link that leads to the key's item, or the null one that ends its chain.
HashItem*& FindLink(HashTable& ioTable, const void* inKey)
{
    HashItem** link = &ioTable.buckets[BucketOf(ioTable, inKey)];
    while (*link && !Matches(ioTable, **link, inKey))
        link = &(*link)->next;
    return *link;
}

void RemoveItem(const HashTable& inTable, HashItem*& ioLink)
{
    const HashItem* item = std::exchange(ioLink, ioLink->next);
    // Must come before the item itself is released, since the key and value are read from it.
    if (inTable.functions.release)
        inTable.functions.release(item->key, item->value, inTable.functions.data);
    Release(*inTable.allocator, item);
}

} // namespace

HashTable* CreateHashTable(const HashFunctions& inFunctions, bool inAllowDuplicates, Allocator& ioAllocator)
{
    return NewRecord<HashTable>(ioAllocator, &ioAllocator, inFunctions, inAllowDuplicates);
}

void DestroyHashTable(HashTable* inTable)
{
    if (!inTable)
        return;
    for (HashItem*& bucket : inTable->buckets) {
        while (bucket)
            RemoveItem(*inTable, bucket);
    }
    Release(*inTable->allocator, inTable);
}

InsertResult InsertIntoHashTable(HashTable& ioTable, const void* inKey, const void* inValue)
{
    if (!ioTable.allowDuplicates && FindInHashTable(ioTable, inKey))
        return InsertResult::kAlreadyPresent;
    HashItem*& bucket = ioTable.buckets[BucketOf(ioTable, inKey)];
    // The head changes only once the new item exists. A key and value that are not inserted are
    // not released either, so they stay the caller's.
    HashItem* item = NewRecord<HashItem>(*ioTable.allocator, inKey, inValue, bucket);
    if (!item)
        return InsertResult::kOutOfMemory;
    bucket = item;
    return InsertResult::kInserted;
}

bool FindInHashTable(HashTable& ioTable, const void* inKey, const void** outValue)
{
    HashItem*& link = FindLink(ioTable, inKey);
    HashItem* item = link;
    if (outValue)
        *outValue = item ? item->value : nullptr;
    // Moves the item to the front of its chain: finding C in A, B, C leaves C, A, B. A walk by
    // iterator that spans such a lookup can miss or repeat items. With duplicates allowed the
    // order stays, newest first.
    if (item && !ioTable.allowDuplicates) {
        link = item->next;
        item->next = std::exchange(ioTable.buckets[BucketOf(ioTable, inKey)], item);
    }
    return item != nullptr;
}

bool RemoveFromHashTable(HashTable& ioTable, const void* inKey)
{
    HashItem*& link = FindLink(ioTable, inKey);
    if (!link)
        return false;
    RemoveItem(ioTable, link);
    return true;
}

bool FindNextInHashTable(const HashTable& inTable, const void* inKey, const void*& outValue,
                         const HashItem*& ioIterator)
{
    ioIterator = ioIterator ? ioIterator->next : inTable.buckets[BucketOf(inTable, inKey)];
    while (ioIterator && !Matches(inTable, *ioIterator, inKey))
        ioIterator = ioIterator->next;
    outValue = ioIterator ? ioIterator->value : nullptr;
    return ioIterator != nullptr;
}

bool IterateHashTable(const HashTable& inTable, const void*& outKey, const HashItem*& ioIterator)
{
    // The iterator does not record its bucket, so it is worked out again from the key, whose item
    // must still be in the table. Bucket 255 gives 256, which ends the walk once its chain does.
    uint32_t bucket = ioIterator ? BucketOf(inTable, ioIterator->key) + 1 : 0;
    ioIterator = ioIterator ? ioIterator->next : nullptr;
    while (!ioIterator && bucket < HashTable::kBucketCount)
        ioIterator = inTable.buckets[bucket++];
    outKey = ioIterator ? ioIterator->key : nullptr;
    return ioIterator != nullptr;
}

uint32_t HashString(std::string_view inText)
{
    uint32_t hash = 5381;
    // The cast to int8_t gives the same hash whether char is signed or not. For "a", 5381 * 33 is
    // 177573, and exclusive or with 97 makes it 177604, which falls in bucket 196.
    for (const char byte : inText)
        hash = hash * 33 ^ static_cast<uint32_t>(static_cast<int8_t>(byte));
    return hash;
}

} // namespace NuvexaIF::shader
