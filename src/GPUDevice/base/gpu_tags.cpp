/*
 * Keeps names in one fixed block, finds them again by a 32-bit hash and hands out their addresses
 * as tags. Stored text is neither moved nor changed, so reading a tag needs no lock.
 */
#include "GPUDevice/base/gpu_tags.h"

#include "GPUDevice/base/gpu_log.h"

#include <algorithm>
#include <cstring>

namespace NuvexaIF {

gpu_tag::gpu_tag() : gpu_tag("") {}

gpu_tag::gpu_tag(const char* text) : gpu_tag(gGpuTags->Intern(text)) {}

// The vector starts zero-filled, which makes offset 0 the empty text.
gpu_tags::gpu_tags() : fStore(kStoreSize) {}

gpu_tag gpu_tags::Intern(const char* text)
{
    const char* const store = fStore.data();
    if (!text || *text == '\0')
        return TagAt(store);
    // A pointer into the store is already a tag's text and needs neither hash nor lock. The std
    // function objects order even unrelated pointers, which the plain operators do not promise.
    if (std::greater_equal()(text, store) && std::less()(text, store + kStoreSize))
        return TagAt(text);

    const uint32_t hash = Hash(text, kHashSeed);
    const size_t size = std::strlen(text) + 1;
    {
        const std::lock_guard lock(fMutex);
        if (const auto found = fOffsetByHash.find(hash); found != fOffsetByHash.end())
            return TagAt(store + found->second);
        // The size includes the terminating zero: "abc" as the first name takes 4 bytes at offset
        // 1 and moves fUsed to 5.
        if (fUsed + size < kStoreSize) {
            char* const stored = fStore.data() + fUsed;
            fOffsetByHash.emplace(hash, fUsed);
            std::memcpy(stored, text, size);
            fUsed += static_cast<uint32_t>(size);
            return TagAt(stored);
        }
    }
    GPU_ERROR("Tag store exceeded %d K.  Returning empty string\n", static_cast<int>(kStoreSize / 1024));
    return TagAt(store);
}

bool gpu_tags::Contains(std::span<const gpu_tag> tags, const char* text)
{
    // Interning the text means that a lookup also stores a name that was new.
    return std::ranges::find(tags, Intern(text)) != tags.end();
}

uint32_t gpu_tags::Hash(const char* text, uint32_t seed)
{
    constexpr uint32_t kPrime = 16777619;
    uint32_t hash = seed;
    // The byte 0xE9 enters the hash as 0xFFFFFFE9.
    for (; *text; ++text)
        hash = (hash ^ static_cast<uint32_t>(static_cast<int8_t>(*text))) * kPrime;
    return hash;
}

} // namespace NuvexaIF
