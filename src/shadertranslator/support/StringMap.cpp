/*
 * Puts a text interface over a hash table without duplicates. In copy mode the table's release
 * function frees both copies through the allocator whose address it was given, so that allocator
 * must outlive the map. Otherwise the map stores the caller's pointers, and those texts must stay
 * alive and unchanged.
 */
#include "shadertranslator/support/StringMap.h"

#include <cstring>

namespace NuvexaIF::shader {

struct StringMap {
    Allocator* allocator;
    bool copy;
    HashTable* table = nullptr;
};

namespace {

uint32_t HashKey(const void* inKey, void*)
{
    return HashString(static_cast<const char*>(inKey));
}

bool MatchString(const void* inLeft, const void* inRight, void*)
{
    return std::strcmp(static_cast<const char*>(inLeft), static_cast<const char*>(inRight)) == 0;
}

void ReleaseCopies(const void* inKey, const void* inValue, void* inAllocator)
{
    Release(*static_cast<Allocator*>(inAllocator), inKey);
    Release(*static_cast<Allocator*>(inAllocator), inValue);
}

} // namespace

StringMap* CreateStringMap(bool inCopy, Allocator& ioAllocator)
{
    HashTable* table =
        CreateHashTable({HashKey, MatchString, inCopy ? ReleaseCopies : nullptr, &ioAllocator}, false, ioAllocator);
    StringMap* map = table ? NewRecord<StringMap>(ioAllocator, &ioAllocator, inCopy, table) : nullptr;
    // Either allocation may have failed; DestroyHashTable accepts a null table.
    if (!map)
        DestroyHashTable(table);
    return map;
}

void DestroyStringMap(StringMap* inMap)
{
    if (!inMap)
        return;
    DestroyHashTable(inMap->table);
    Release(*inMap->allocator, inMap);
}

InsertResult InsertIntoStringMap(StringMap& ioMap, const char* inKey, const char* inValue)
{
    if (!ioMap.copy)
        return InsertIntoHashTable(*ioMap.table, inKey, inValue);

    const char* key = CopyText(*ioMap.allocator, inKey);
    const char* value = inValue ? CopyText(*ioMap.allocator, inValue) : nullptr;
    const bool copied = key && (value || !inValue);
    const InsertResult result = copied ? InsertIntoHashTable(*ioMap.table, key, value) : InsertResult::kOutOfMemory;
    // The table takes the copies only when it inserts them. For a key that is already there they
    // are freed again, and the old value stays.
    if (result != InsertResult::kInserted)
        ReleaseCopies(key, value, ioMap.allocator);
    return result;
}

bool FindInStringMap(StringMap& ioMap, const char* inKey, const char*& outValue)
{
    const void* value = nullptr;
    // A null value can mean a missing key or a key stored with null; the result tells them apart.
    const bool found = FindInHashTable(*ioMap.table, inKey, &value);
    outValue = static_cast<const char*>(value);
    return found;
}

bool RemoveFromStringMap(StringMap& ioMap, const char* inKey)
{
    // In copy mode this frees the value that an earlier lookup handed out. An iterator resting on
    // the removed item must not be used again.
    return RemoveFromHashTable(*ioMap.table, inKey);
}

bool IterateStringMap(const StringMap& inMap, const char*& outKey, const HashItem*& ioIterator)
{
    const void* key = nullptr;
    const bool found = IterateHashTable(*inMap.table, key, ioIterator);
    outKey = static_cast<const char*>(key);
    return found;
}

} // namespace NuvexaIF::shader
