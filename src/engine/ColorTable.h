#pragma once

#include <nuvexaif/Frames.h>

#include <array>
#include <cstdint>
#include <memory>

namespace NuvexaIF {

// A look or an output transform as hosts and look images give it: 15 x 15 x 15 colours, with blue
// varying slowest and red fastest.
struct ColorTable {
    static constexpr int kPointsPerAxis = kNXLookGridSize;

    struct Entry {
        std::uint8_t red, green, blue;
    };

    std::array<Entry, kPointsPerAxis * kPointsPerAxis * kPointsPerAxis> entries;
};
static_assert(sizeof(ColorTable) == kNXLookTableSize);

using ColorTableRef = std::shared_ptr<const ColorTable>;

// Copies the table out of a host's block. Null when there is no block or it is too short for a table.
ColorTableRef CopyColorTable(const _NXOutputOptions* inBlock);

} // namespace NuvexaIF
