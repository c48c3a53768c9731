/*
 * Parses a font file held in memory: a header, then the glyph records, then the image. Take moves
 * the span past each record it reads, so the parts must be read in that order, and what remains at
 * the end is the image. Data that ends too early yields nullopt.
 */
#include "output/opengl/TXFFont.h"

#include <algorithm>
#include <cstring>

namespace NuvexaIF {
namespace {

constexpr std::array<uint8_t, 4> kMagic{0xFF, 't', 'x', 'f'};
constexpr uint32_t kEndiannessMark = 0x12345678;

enum class TextureFormat : uint32_t { kBytes = 0, kBits = 1 };

struct FileHeader {
    std::array<uint8_t, 4> magic;
    uint32_t endianness;
    TextureFormat format;
    int32_t width;
    int32_t height;
    int32_t ascent;
    int32_t descent;
    uint32_t glyphCount;
};
// The structs are copied straight from the file's bytes, so padding would shift the fields.
static_assert(sizeof(FileHeader) == 32);

struct GlyphRecord {
    uint16_t code;
    uint8_t width;
    uint8_t height;
    int8_t xOffset;
    int8_t yOffset;
    int8_t advance;
    uint8_t padding;
    int16_t x;
    int16_t y;
};
static_assert(sizeof(GlyphRecord) == 12);

// The caller has made sure that the data holds one.
template <typename Record>
Record Take(std::span<const uint8_t>& ioData)
{
    Record record;
    std::memcpy(&record, ioData.data(), sizeof record);
    ioData = ioData.subspan(sizeof record);
    return record;
}

void SwapBytes(auto&... ioFields)
{
    (std::ranges::reverse(std::as_writable_bytes(std::span(&ioFields, 1))), ...);
}

Glyph MakeGlyph(const GlyphRecord& inRecord, const FileHeader& inHeader)
{
    // Measures are in units of the ascent: an advance of 10 with an ascent of 20 gives 0.5.
    const auto em = [&](int inPixels) { return float(inPixels) / float(inHeader.ascent); };
    // The added half points at texel centres: x 10 and width 8 in a texture 256 wide give 10.5 /
    // 256 and 18.5 / 256.
    const auto s = [&](int inX) { return (float(inX) + 0.5f) / float(inHeader.width); };
    const auto t = [&](int inY) { return (float(inY) + 0.5f) / float(inHeader.height); };
    return {.advance = em(inRecord.advance),
            .s0 = s(inRecord.x),
            .s1 = s(inRecord.x + inRecord.width),
            .t0 = t(inRecord.y),
            .t1 = t(inRecord.y + inRecord.height),
            .x0 = em(inRecord.xOffset),
            .x1 = em(inRecord.xOffset + inRecord.width),
            .y0 = em(inRecord.yOffset),
            .y1 = em(inRecord.yOffset + inRecord.height)};
}

std::optional<CoverageImage> ReadImage(std::span<const uint8_t> inData, const FileHeader& inHeader)
{
    const bool bits = inHeader.format == TextureFormat::kBits;
    const auto width = static_cast<size_t>(inHeader.width);
    const auto height = static_cast<size_t>(inHeader.height);
    const size_t pitch = bits ? (width + 7) / 8 : width;
    // Rows of bits fill whole bytes, so 10 bits take 2. Dividing by the pitch, instead of
    // multiplying it by the height, cannot overflow.
    if ((!bits && inHeader.format != TextureFormat::kBytes) || inData.size() / pitch < height)
        return std::nullopt;

    CoverageImage image{inHeader.width, inHeader.height};
    for (size_t y = 0; y < height; ++y) {
        const auto row = inData.subspan(y * pitch);
        // The lowest bit is the leftmost texel: x = 10 takes bit 2 of byte 1, and a set bit
        // becomes 255.
        for (size_t x = 0; x < width; ++x)
            image.texels.push_back(bits ? (row[x / 8] >> x % 8 & 1) * 0xFF : row[x]);
    }
    return image;
}

} // namespace

CoverageImage CoverageImage::Halved() const
{
    // Wrapping around lets a side of 1 stay at 1 by averaging its texel with itself; a side of 5
    // becomes 2, and its last texel is left out.
    const auto at = [this](int32_t inX, int32_t inY) { return texels[inY % height * width + inX % width]; };
    CoverageImage half{std::max(width / 2, 1), std::max(height / 2, 1)};
    for (int32_t y = 0; y < half.height * 2; y += 2) {
        for (int32_t x = 0; x < half.width * 2; x += 2)
            half.texels.push_back(
                static_cast<uint8_t>((at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1)) / 4));
    }
    return half;
}

std::optional<TXFFont> TXFFont::Parse(std::span<const uint8_t> inData)
{
    if (inData.size() < sizeof(FileHeader))
        return std::nullopt;
    auto header = Take<FileHeader>(inData);
    const bool swapped = header.endianness != kEndiannessMark;
    if (swapped)
        SwapBytes(header.format, header.width, header.height, header.ascent, header.glyphCount);
    // Width, height and ascent are divisors later, so a zero must stop here.
    if (header.magic != kMagic || std::min({header.width, header.height, header.ascent}) < 1 ||
        inData.size() / sizeof(GlyphRecord) < header.glyphCount)
        return std::nullopt;

    TXFFont font;
    for (uint32_t i = 0; i < header.glyphCount; ++i) {
        auto record = Take<GlyphRecord>(inData);
        if (swapped)
            SwapBytes(record.code, record.x, record.y);
        // Codes are placed by remainder, so a later record replaces an earlier one in the same
        // slot.
        font.glyphs[record.code % font.glyphs.size()] = MakeGlyph(record, header);
    }
    auto image = ReadImage(inData, header);
    if (!image)
        return std::nullopt;
    font.image = std::move(*image);
    return font;
}

} // namespace NuvexaIF
