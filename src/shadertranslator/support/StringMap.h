#pragma once

#include "shadertranslator/support/HashTable.h"

namespace NuvexaIF::shader {

// Maps zero-terminated texts to texts, which may be null. In copy mode it keeps its own copies of both.
struct StringMap;

StringMap* CreateStringMap(bool inCopy, Allocator& ioAllocator);
// Accepts null.
void DestroyStringMap(StringMap* inMap);

InsertResult InsertIntoStringMap(StringMap& ioMap, const char* inKey, const char* inValue);
bool FindInStringMap(StringMap& ioMap, const char* inKey, const char*& outValue);
bool RemoveFromStringMap(StringMap& ioMap, const char* inKey);
// Visits every key, as IterateHashTable does: each chain from what was found last.
bool IterateStringMap(const StringMap& inMap, const char*& outKey, const HashItem*& ioIterator);

} // namespace NuvexaIF::shader
