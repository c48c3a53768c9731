/*
 * Checks a DDS header, then copies the bytes behind it into a buffer of width times height.
 */
#include "GPUDevice/device/gpu_dds.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace NuvexaIF {
namespace {

constexpr std::array<char, 4> kMagic = {'D', 'D', 'S', ' '};

struct dds_header {
    std::array<char, 4> fMagic;
    uint32_t fSize;
    uint32_t fFlags;
    uint32_t fHeight;
    uint32_t fWidth;
    uint32_t fUnread[27];
};
static_assert(sizeof(dds_header) == 128);

} // namespace

std::optional<gpu_dds_image> ParseDDS(std::span<const std::byte> file, uint32_t maxSide)
{
    dds_header header;
    if (file.size() < sizeof header)
        return std::nullopt;
    // Copied, not cast, since the file's bytes need not be aligned for the header.
    std::memcpy(&header, file.data(), sizeof header);
    const auto [shortSide, longSide] = std::minmax(header.fWidth, header.fHeight);
    if (header.fMagic != kMagic || shortSide == 0 || longSide > maxSide)
        return std::nullopt;

    // The vector starts zeroed, so a 4 x 4 header followed by 10 bytes leaves texels 10 to 15 at
    // 0; surplus bytes are ignored.
    std::vector<std::byte> texels(size_t{header.fWidth} * header.fHeight);
    const auto stored = file.subspan(sizeof header);
    std::copy_n(stored.begin(), std::min(stored.size(), texels.size()), texels.begin());
    return gpu_dds_image{header.fWidth, header.fHeight, std::move(texels)};
}

} // namespace NuvexaIF
