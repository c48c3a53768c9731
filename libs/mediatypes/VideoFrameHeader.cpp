/*
 * Builds, writes and checks the header that starts a frame block. A maker goes from a layout to a
 * header, allocates totalSize bytes and writes the header there; a reader can ask FitsBlock
 * whether a block holds what its header describes. Both ways measure with PixelFormatSize, unless
 * the maker gives its own sizes.
 */
#include "libs/mediatypes/VideoFrameHeader.h"

#include "libs/mediatypes/ColorSpace.h"

#include <cstring>
#include <new>

namespace tovikmediatypes {

uint64_t VideoFrameHeader::GetPixelOffset() const
{
    // In older headers dataOffset is ignored, whatever it holds.
    constexpr uint32_t kFirstVersionWithDataOffset = 6;
    return uint64_t{GetVideoFrameHeaderPaddedSize()} + (version >= kFirstVersionWithDataOffset ? dataOffset : 0);
}

uint64_t VideoFrameHeader::GetPixelDataSize() const
{
    // The subtraction is unsigned and would wrap for a total below the offset.
    return totalSize > GetPixelOffset() ? totalSize - GetPixelOffset() : 0;
}

bool VideoFrameHeader::FitsBlock(uint64_t inBlockSize) const
{
    if (totalSize > inBlockSize || GetPixelOffset() > totalSize)
        return false;
    // Refuses a format that is not in the table, whose rows could not be measured.
    const std::optional<uint32_t> tightSize = PixelFormatSize(pixelFormat, width, height);
    if (!tightSize)
        return false;
    if (pixelFormat.properties.IsPlanar())
        return *tightSize <= GetPixelDataSize();
    // Rows may be wider than tight: BGRA_4444_8u at width 100 needs 400 bytes, and 10 rows of 448
    // need 4480. Negative heights were refused above, so the product can't wrap.
    return rowBytes >= UncompressedPixelFormatRowBytes(pixelFormat, width) &&
           uint64_t{rowBytes} * height <= GetPixelDataSize();
}

std::optional<VideoFrameHeader> MakeVideoFrameHeader(const VideoFrameLayout& inLayout)
{
    const std::optional<uint32_t> size = PixelFormatSize(inLayout.pixelFormat, inLayout.width, inLayout.height);
    if (!size)
        return std::nullopt;
    const uint64_t rowBytes = inLayout.pixelFormat.properties.IsPacked()
                                  ? UncompressedPixelFormatRowBytes(inLayout.pixelFormat, inLayout.width)
                                  : *size;
    return MakeVideoFrameHeader(inLayout, static_cast<uint32_t>(rowBytes), *size);
}

VideoFrameHeader MakeVideoFrameHeader(const VideoFrameLayout& inLayout, uint32_t inRowBytes, uint32_t inPixelDataSize)
{
    static const tovikcore::PlatformGUID sDefaultColorSpace = GetDefaultColorSpace().ToGuid().GetPlatformGUID();
    // Fields not named here, such as left, top and dataOffset, become 0. The caller must keep
    // inPixelDataSize small enough for the 32-bit total.
    return {
        .paddedSize = GetVideoFrameHeaderPaddedSize(),
        .version = kVideoFrameHeaderVersion,
        .totalSize = GetVideoFrameHeaderPaddedSize() + inPixelDataSize,
        .pixelFormat = inLayout.pixelFormat,
        .width = inLayout.width,
        .height = inLayout.height,
        .fieldType = inLayout.fieldType,
        .frameCount = 1,
        .storedWidth = inLayout.width,
        .storedHeight = inLayout.height,
        .pixelAspectRatio = inLayout.pixelAspectRatio,
        .rowBytes = inRowBytes,
        .displayWidth = inLayout.width,
        .displayHeight = inLayout.height,
        .colorSpaceId = sDefaultColorSpace,
    };
}

VideoFrameHeader& WriteVideoFrameHeader(void* outBlock, const VideoFrameHeader& inHeader)
{
    // Clears bytes 112 to 127 too, which the header itself doesn't cover; after the construction
    // it would wipe the header.
    std::memset(outBlock, 0, GetVideoFrameHeaderPaddedSize());
    return *new (outBlock) VideoFrameHeader(inHeader);
}

} // namespace tovikmediatypes
