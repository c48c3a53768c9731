#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace NuvexaIF {

// A DDS file taken as one 8-bit channel, whatever its header says of the pixel format.
struct gpu_dds_image {
    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
    std::vector<std::byte> fTexels; // top row first; 0 where the file ends early
};

// Nothing for a wrong magic, a short header, or a side of 0 or above maxSide.
std::optional<gpu_dds_image> ParseDDS(std::span<const std::byte> file, uint32_t maxSide);

} // namespace NuvexaIF
