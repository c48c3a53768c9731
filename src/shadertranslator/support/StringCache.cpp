/*
 * Interns texts: equal texts yield the same pointer, which stays valid until the cache is
 * destroyed. The table maps a string view to its copy, and both live in a pool, so the table has
 * no release function and the pool frees them together.
 */
#include "shadertranslator/support/StringCache.h"

#include "shadertranslator/support/Pool.h"
#include "shadertranslator/support/Text.h"

namespace NuvexaIF::shader {

struct StringCache {
    Pool texts;
    HashTable* table;
};

uint32_t HashView(const void* inKey, void*)
{
    return HashString(*static_cast<const std::string_view*>(inKey));
}

bool MatchViews(const void* inLeft, const void* inRight, void*)
{
    return *static_cast<const std::string_view*>(inLeft) == *static_cast<const std::string_view*>(inRight);
}

StringCache* CreateStringCache(Allocator& ioAllocator)
{
    HashTable* table = CreateHashTable({HashView, MatchViews}, false, ioAllocator);
    StringCache* cache = table ? NewRecord<StringCache>(ioAllocator, Pool{&ioAllocator}, table) : nullptr;
    if (!cache)
        DestroyHashTable(table);
    return cache;
}

void DestroyStringCache(StringCache* inCache)
{
    if (!inCache)
        return;
    DestroyHashTable(inCache->table);
    EmptyPool(inCache->texts);
    Release(*inCache->texts.allocator, inCache);
}

const char* CacheText(StringCache& ioCache, std::string_view inText, bool inAdd)
{
    const void* cached = nullptr;
    // A failed lookup sets cached to null, so a caller that may not add gets null from here.
    if (FindInHashTable(*ioCache.table, &inText, &cached) || !inAdd)
        return static_cast<const char*>(cached);

    const char* copy = CopyTextToPool(ioCache.texts, inText);
    // The table keeps the address of its key, so the view must outlive this call too, and it
    // refers to the copy, not to the caller's text. If a step fails, what was allocated stays in
    // the pool until the cache ends.
    const std::span key = NewArray<std::string_view>(ioCache.texts, 1);
    if (!copy || key.empty())
        return nullptr;
    key[0] = {copy, inText.size()};
    return InsertIntoHashTable(*ioCache.table, key.data(), copy) == InsertResult::kInserted ? copy : nullptr;
}

const char* CacheString(StringCache& ioCache, std::string_view inText)
{
    return CacheText(ioCache, inText, true);
}

const char* CacheStringFormat(StringCache& ioCache, const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    const char* text = AllocateFormatV(*ioCache.texts.allocator, inFormat, arguments);
    va_end(arguments);
    const char* cached = text ? CacheString(ioCache, text) : nullptr;
    Release(*ioCache.texts.allocator, text);
    return cached;
}

bool FindCachedString(StringCache& ioCache, std::string_view inText)
{
    // Even an empty text has a copy, its terminator, so null means absent.
    return CacheText(ioCache, inText, false) != nullptr;
}

} // namespace NuvexaIF::shader
