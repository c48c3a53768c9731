/*
 * Matches, names and measures pixel formats against one table built from TOVIK_PIXEL_FORMATS.
 * Lookups compare either the whole format or, for properties from a host, the word alone with its
 * validity bits replaced. Size queries go from a table check to packed row bytes or to the padded
 * plane layout, and end at the limit that a frame header's 32-bit size sets. Nothing here keeps
 * changing state, so calls may come in any order.
 */
#include "libs/mediatypes/PixelFormat.h"

#include "libs/mediatypes/VideoFrameHeader.h"

#include <algorithm>
#include <limits>

namespace tovikmediatypes {
namespace {

struct KnownFormat {
    PixelFormat format;
    std::string_view displayName;
};

#define TOVIK_LIST_FORMAT(id, name, word) {kPixelFormat_##id, #id},
constexpr KnownFormat kKnownFormats[] = {TOVIK_PIXEL_FORMATS(TOVIK_LIST_FORMAT)};
#undef TOVIK_LIST_FORMAT

// The header's totalSize is 32 bits wide and counts the 128 padded header bytes too, which leaves
// 4294967167 for pixels.
constexpr uint64_t kLargestPicture = std::numeric_limits<uint32_t>::max() - GetVideoFrameHeaderPaddedSize();

const KnownFormat* Find(PixelFormat inFormat)
{
    const auto* found = std::ranges::find(kKnownFormats, inFormat, &KnownFormat::format);
    return found == std::end(kKnownFormats) ? nullptr : found;
}

constexpr uint64_t RoundUp(uint64_t inValue, uint64_t inStep)
{
    return (inValue + inStep - 1) / inStep * inStep;
}

uint64_t BytesPerChannel(ChannelDepth inDepth)
{
    return inDepth == ChannelDepth::k32f ? 4 : inDepth == ChannelDepth::k15u ? 2 : 1;
}

} // namespace

uint32_t GuessNameForProperties(PixelFormatProperties inProperties)
{
    return PixelFormatFromProperties(inProperties).name;
}

PixelFormat PixelFormatFromProperties(PixelFormatProperties inProperties)
{
    // Tested first, because forcing the validity to concrete below would leave a word that matches
    // no row.
    if (inProperties.Family() == FormatFamily::kAny)
        return {kPixelFormatName_Any, kPixelFormatProperties_Any};

    const uint32_t word = (inProperties.word & ~PixelFormatBits::kValidity.Mask()) | formatwords::kConcrete;
    for (const KnownFormat& known : kKnownFormats) {
        if (known.format.properties.word == word)
            return known.format;
    }
    return {kPixelFormatName_Invalid, kPixelFormatProperties_Invalid};
}

std::string_view GetPixelFormatDisplayName(PixelFormat inFormat)
{
    const KnownFormat* known = Find(inFormat);
    return known ? known->displayName : "Unknown";
}

PixelFormat Select4444PixelFormat(PixelFormat inFormat, RenderQuality inQuality)
{
    const PixelFormatProperties properties = inFormat.properties;
    if (properties.IsYCbCr())
        return properties.Matrix() == ColorMatrix::kBT709 ? kPixelFormat_VUYX_4444_8u_709 : kPixelFormat_VUYX_4444_8u;
    // Depth beyond 8 bits survives at kMax alone: 15u becomes 32f there and 8u at every lower
    // quality.
    const bool keepDepth = inQuality == RenderQuality::kMax && properties.Depth() != ChannelDepth::k8u;
    return keepDepth ? kPixelFormat_BGRA_4444_32f : kPixelFormat_BGRA_4444_8u;
}

PixelFormat SelectDVDecompressionFormat(PixelFormat inFormat)
{
    return inFormat.properties.Matrix() == ColorMatrix::kBT709 ? kPixelFormat_UYVY_422_8u_709
                                                               : kPixelFormat_UYVY_422_8u;
}

uint64_t UncompressedPixelFormatRowBytes(PixelFormat inFormat, int32_t inWidth)
{
    const PixelFormatProperties properties = inFormat.properties;
    if (!properties.IsPacked() || inWidth < 0)
        return 0;
    const uint64_t width = inWidth;
    // A 4:2:2 pair takes 4 channels for 2 pixels, so width 5 rounds up to 6 and gives 12 bytes at
    // 8 bits.
    const uint64_t channels = properties.Chroma() == ChromaSampling::k422 ? RoundUp(width, 2) * 2 : width * 4;
    return channels * BytesPerChannel(properties.Depth());
}

std::optional<uint32_t> PixelFormatSize(PixelFormat inFormat, int32_t inWidth, int32_t inHeight)
{
    if (!Find(inFormat) || inWidth < 0 || inHeight < 0)
        return std::nullopt;

    uint64_t size = 0;
    // A 32f row of nearly 2^35 bytes times nearly 2^31 rows passes 64 bits, so the product is
    // checked for overflow before the limit applies.
    if (inFormat.properties.IsPlanar())
        size = ComputeYUV420Layout(inWidth, inHeight).size;
    else if (__builtin_mul_overflow(UncompressedPixelFormatRowBytes(inFormat, inWidth), inHeight, &size))
        return std::nullopt;
    if (size > kLargestPicture)
        return std::nullopt;
    return static_cast<uint32_t>(size);
}

YUV420Layout ComputeYUV420Layout(uint32_t inWidth, uint32_t inHeight)
{
    constexpr uint64_t kPitchStep = 128;
    constexpr uint64_t kRowStep = 32;
    // 1920 by 1080 gives pitches 1920 and 1024 and 1088 rows, so 2088960 luma bytes, 557056 for
    // each chroma plane and 3203072 in all.
    const auto lumaPitch = static_cast<uint32_t>(RoundUp(inWidth, kPitchStep));
    const auto chromaPitch = static_cast<uint32_t>(RoundUp(inWidth / 2, kPitchStep));
    const uint64_t rows = RoundUp(inHeight, kRowStep);
    const uint64_t lumaSize = lumaPitch * rows;
    const uint64_t chromaSize = chromaPitch * rows / 2;
    return {{0, lumaSize, lumaSize + chromaSize}, {lumaPitch, chromaPitch, chromaPitch}, lumaSize + 2 * chromaSize};
}

} // namespace tovikmediatypes
