#pragma once

#include "shadertranslator/ShaderError.h"

#include <cstddef>
#include <new>
#include <string_view>

namespace NuvexaIF::shader {

// The caller's pair, for the length of one call.
struct Allocator {
    ShaderMalloc malloc;
    ShaderFree free;
    void* userData;
    bool failed = false; // Once set, the call can only end in the out-of-memory result.
};

// A function that is null stands for the default one.
Allocator MakeAllocator(ShaderMalloc inMalloc, ShaderFree inFree, void* inUserData);

// Null, with the failure noted, when the memory is refused.
void* Allocate(Allocator& ioAllocator, size_t inBytes);
// Accepts null.
void Release(const Allocator& inAllocator, const void* inMemory);

// A zero-terminated copy.
char* CopyText(Allocator& ioAllocator, std::string_view inText);

template <typename Record, typename... Fields>
Record* NewRecord(Allocator& ioAllocator, Fields... inFields)
{
    void* memory = Allocate(ioAllocator, sizeof(Record));
    return memory ? new (memory) Record{inFields...} : nullptr;
}

} // namespace NuvexaIF::shader
