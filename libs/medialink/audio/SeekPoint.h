#pragma once

#include <cstdint>

struct AVPacket;

namespace vantrel {

// An audio packet that can be found again, and the sample that its sound starts at. After a seek many formats only
// estimate timestamps, so the packet is known by its place in the file and its content. Stored as it is in index files.
struct SeekPoint {
    int64_t sample = 0;
    int64_t timestamp = 0;
    int64_t filePosition = 0;
    uint32_t size = 0;
    uint32_t checksum = 0;

    static SeekPoint At(const AVPacket& inPacket, int64_t inSample);
    bool Matches(const AVPacket& inPacket) const;
};
static_assert(sizeof(SeekPoint) == 32);

} // namespace vantrel
