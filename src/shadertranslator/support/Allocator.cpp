/*
 * Sends memory requests to the caller's pair of functions, with the C heap in place of either one
 * that is null. A refusal sets a flag that nothing here clears, so a caller may make several
 * requests and look at the outcome once.
 */
#include "shadertranslator/support/Allocator.h"

#include <cstdlib>

namespace NuvexaIF::shader {

void* DefaultShaderMalloc(int32_t inBytes, void*)
{
    return std::malloc(inBytes);
}

void DefaultShaderFree(void* inMemory, void*)
{
    std::free(inMemory);
}

Allocator MakeAllocator(ShaderMalloc inMalloc, ShaderFree inFree, void* inUserData)
{
    return {inMalloc ? inMalloc : DefaultShaderMalloc, inFree ? inFree : DefaultShaderFree, inUserData};
}

void* Allocate(Allocator& ioAllocator, size_t inBytes)
{
    // The size handed on is a signed 32-bit number, so anything above INT32_MAX is refused here
    // rather than narrowed.
    void* memory =
        inBytes <= INT32_MAX ? ioAllocator.malloc(static_cast<int32_t>(inBytes), ioAllocator.userData) : nullptr;
    if (!memory)
        ioAllocator.failed = true;
    return memory;
}

void Release(const Allocator& inAllocator, const void* inMemory)
{
    if (inMemory)
        inAllocator.free(const_cast<void*>(inMemory), inAllocator.userData);
}

char* CopyText(Allocator& ioAllocator, std::string_view inText)
{
    auto* copy = static_cast<char*>(Allocate(ioAllocator, inText.size() + 1));
    if (copy)
        copy[inText.copy(copy, inText.size())] = '\0';
    return copy;
}

} // namespace NuvexaIF::shader
