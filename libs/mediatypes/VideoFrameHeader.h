#pragma once

#include "libs/core/Guid.h"
#include "libs/mediatypes/FieldType.h"
#include "libs/mediatypes/PixelAspectRatio.h"
#include "libs/mediatypes/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tovikmediatypes {

inline constexpr uint32_t kVideoFrameHeaderVersion = 7;
inline constexpr size_t kFrameBlockAlignment = 64;

constexpr uint32_t GetVideoFrameHeaderPaddedSize()
{
    return 128;
}

// The start of every frame block. The pixels follow after padding.
struct VideoFrameHeader {
    uint32_t paddedSize;
    uint32_t version;
    uint32_t totalSize; // Of the padded header and the pixels.
    PixelFormat pixelFormat;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    FieldType fieldType;
    uint64_t frameCount;
    uint32_t reserved1;
    int32_t storedWidth;
    int32_t storedHeight;
    PixelAspectRatio pixelAspectRatio;
    uint32_t rowBytes; // For a planar format, the size of all planes together.
    uint64_t reserved2;
    int32_t displayWidth;
    int32_t displayHeight;
    uint32_t reserved3;
    uint32_t dataOffset; // Bytes between the padded header and the pixels.
    tovikcore::PlatformGUID colorSpaceId;

    // From the start of the header to the first pixel.
    uint64_t GetPixelOffset() const;
    // Only for a header that stands at the start of its block.
    const uint8_t* GetPixels() const { return reinterpret_cast<const uint8_t*>(this) + GetPixelOffset(); }
    uint8_t* GetPixels() { return reinterpret_cast<uint8_t*>(this) + GetPixelOffset(); }
    // 0 for a block that is a header only.
    uint64_t GetPixelDataSize() const;
    // Whether a block of that size holds all that the header describes, every row included. A format that is not one
    // of the table's describes nothing that could be read.
    bool FitsBlock(uint64_t inBlockSize) const;
};
static_assert(sizeof(VideoFrameHeader) == 112);
static_assert(offsetof(VideoFrameHeader, pixelFormat) == 12 && offsetof(VideoFrameHeader, width) == 28);
static_assert(offsetof(VideoFrameHeader, pixelAspectRatio) == 60 && offsetof(VideoFrameHeader, rowBytes) == 68);
static_assert(offsetof(VideoFrameHeader, dataOffset) == 92 && offsetof(VideoFrameHeader, colorSpaceId) == 96);

// What the maker of a frame chooses.
struct VideoFrameLayout {
    PixelFormat pixelFormat = kPixelFormat_BGRA_4444_8u;
    int32_t width = 0;
    int32_t height = 0;
    FieldType fieldType = FieldType::kProgressive;
    PixelAspectRatio pixelAspectRatio;
};

// The header of a frame in the format's own layout; its totalSize is the block to allocate. Nothing when
// PixelFormatSize refuses the picture.
std::optional<VideoFrameHeader> MakeVideoFrameHeader(const VideoFrameLayout& inLayout);

// The same for a maker that lays out the pixels itself, or has none.
VideoFrameHeader MakeVideoFrameHeader(const VideoFrameLayout& inLayout, uint32_t inRowBytes, uint32_t inPixelDataSize);

// Writes the header and its padding at the start of a block.
VideoFrameHeader& WriteVideoFrameHeader(void* outBlock, const VideoFrameHeader& inHeader);

} // namespace tovikmediatypes
