#pragma once

#include "shadertranslator/support/HashTable.h"

namespace NuvexaIF::shader {

// Keeps one zero-terminated copy of each distinct text for as long as it lives.
struct StringCache;

StringCache* CreateStringCache(Allocator& ioAllocator);
// Accepts null.
void DestroyStringCache(StringCache* inCache);

// The cache's copy. Null when there is none and it may not, or cannot, be added.
const char* CacheText(StringCache& ioCache, std::string_view inText, bool inAdd);
const char* CacheString(StringCache& ioCache, std::string_view inText);
const char* CacheStringFormat(StringCache& ioCache, const char* inFormat, ...);
bool FindCachedString(StringCache& ioCache, std::string_view inText);

// For tables whose keys are the addresses of string views.
uint32_t HashView(const void* inKey, void*);
bool MatchViews(const void* inLeft, const void* inRight, void*);

} // namespace NuvexaIF::shader
