#pragma once

#include "shadertranslator/support/Allocator.h"

namespace NuvexaIF::shader {

// Maps keys to values through the functions it was made with. Without duplicates, what was found last is found first.
struct HashTable;
struct HashItem;

struct HashFunctions {
    uint32_t (*hash)(const void* inKey, void* inData);
    bool (*match)(const void* inLeft, const void* inRight, void* inData);
    void (*release)(const void* inKey, const void* inValue, void* inData); // May be null.
    void* data;
};

enum class InsertResult { kOutOfMemory = -1, kAlreadyPresent = 0, kInserted = 1 };

HashTable* CreateHashTable(const HashFunctions& inFunctions, bool inAllowDuplicates, Allocator& ioAllocator);
// Releases every item. Accepts null.
void DestroyHashTable(HashTable* inTable);

InsertResult InsertIntoHashTable(HashTable& ioTable, const void* inKey, const void* inValue);
bool FindInHashTable(HashTable& ioTable, const void* inKey, const void** outValue = nullptr);
bool RemoveFromHashTable(HashTable& ioTable, const void* inKey);

// An iterator starts as null, and is null again at the end.
bool FindNextInHashTable(const HashTable& inTable, const void* inKey, const void*& outValue,
                         const HashItem*& ioIterator);
bool IterateHashTable(const HashTable& inTable, const void*& outKey, const HashItem*& ioIterator);

uint32_t HashString(std::string_view inText);

} // namespace NuvexaIF::shader
