#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace NuvexaIF {

// An interned name. Tags compare and order by address, never by text, and stay valid as long as their store.
class gpu_tag {
public:
    // These intern in gGpuTags.
    gpu_tag();
    gpu_tag(const char* text);
    gpu_tag(const std::string& text) : gpu_tag(text.c_str()) {}

    const char* Text() const { return fText; }
    bool IsEmpty() const { return *fText == '\0'; }
    // The tag of this name with a suffix.
    gpu_tag operator+(const char* suffix) const { return std::string(fText) + suffix; }

    friend auto operator<=>(const gpu_tag&, const gpu_tag&) = default;

private:
    friend class gpu_tags;
    struct interned {};
    gpu_tag(interned, const char* text) : fText(text) {}

    const char* fText;
};

// The interning service. Any thread may use it.
class gpu_tags {
public:
    static constexpr size_t kStoreSize = 256 * 1024;
    static constexpr uint32_t kHashSeed = 2166136261u;

    gpu_tags();

    // Texts of equal hash share a tag. Answers the empty tag when the store is full.
    gpu_tag Intern(const char* text);
    bool Contains(std::span<const gpu_tag> tags, const char* text);

    // FNV-1a, except that each byte is sign-extended.
    static uint32_t Hash(const char* text, uint32_t seed);

private:
    static gpu_tag TagAt(const char* text) { return {gpu_tag::interned(), text}; }

    std::mutex fMutex;
    std::vector<char> fStore; // never grows, so tags never move; starts with the empty text
    uint32_t fUsed = 1;
    std::map<uint32_t, uint32_t> fOffsetByHash;
};

// Never destroyed: tags are used until the process ends.
inline gpu_tags* const gGpuTags = new gpu_tags;

} // namespace NuvexaIF
