#pragma once

#include "libs/mediatypes/PixelFormatTable.h"
#include "libs/mediatypes/RenderQuality.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovikmediatypes {

// The word whose bytes in memory are the four characters.
constexpr uint32_t FourCC(std::string_view inName)
{
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i)
        code |= uint32_t{static_cast<uint8_t>(inName[i])} << 8 * i;
    return code;
}

inline constexpr uint32_t kPixelFormatName_Any = 0;
inline constexpr uint32_t kPixelFormatName_Invalid = FourCC("badf");

struct PixelFormat {
    uint32_t name = kPixelFormatName_Any;
    PixelFormatProperties properties;

    bool operator==(const PixelFormat&) const = default;
};
static_assert(sizeof(PixelFormat) == 8);

#define TOVIK_DEFINE_FORMAT(id, name, word)                                                                            \
    inline constexpr PixelFormat kPixelFormat_##id{FourCC(name), {formatwords::k##id}};
TOVIK_PIXEL_FORMATS(TOVIK_DEFINE_FORMAT)
#undef TOVIK_DEFINE_FORMAT

// The name of the format with these properties, whatever their validity bits say; else the "any" or the invalid name.
uint32_t GuessNameForProperties(PixelFormatProperties inProperties);

// The format that properties from a host stand for: a concrete one, "any" or the invalid format.
PixelFormat PixelFormatFromProperties(PixelFormatProperties inProperties);

// For people, as in "BGRA_4444_8u".
std::string_view GetPixelFormatDisplayName(PixelFormat inFormat);

// The packed 4:4:4:4 format that holds this format's colours without a change of colour model.
PixelFormat Select4444PixelFormat(PixelFormat inFormat, RenderQuality inQuality);

// The packed format that a DV format decompresses to.
PixelFormat SelectDVDecompressionFormat(PixelFormat inFormat);

// Packed rows are tight, and 4:2:2 rows hold whole pixel pairs. 0 for a format that is not packed or a negative width.
uint64_t UncompressedPixelFormatRowBytes(PixelFormat inFormat, int32_t inWidth);

// The bytes of one picture. Nothing for an unknown format, a negative side, or more than a frame header can describe.
std::optional<uint32_t> PixelFormatSize(PixelFormat inFormat, int32_t inWidth, int32_t inHeight);

// Where the Y, Cb and Cr planes of a 4:2:0 frame lie, counted from its first pixel.
struct YUV420Layout {
    std::array<uint64_t, 3> offsets;
    std::array<uint32_t, 3> pitches;
    uint64_t size;
};

YUV420Layout ComputeYUV420Layout(uint32_t inWidth, uint32_t inHeight);

} // namespace tovikmediatypes
