// Makes the Direct3D 11 device's overlay font: an 8-bit DDS picture with one cell for each Latin-1 code.

#include "tools/font/FontMain.h"
#include "tools/font/GlyphRasterizer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr int kCellsPerRow = 16;
constexpr int kCellSide = 16;
constexpr int kSide = kCellsPerRow * kCellSide;
constexpr int kLargestPixelSize = 14;

struct DDSHeader {
    std::array<char, 4> magic = {'D', 'D', 'S', ' '};
    uint32_t size = 124;
    uint32_t flags = 0x100F; // caps, height, width, pitch and pixel format are given
    uint32_t height = kSide;
    uint32_t width = kSide;
    uint32_t pitch = kSide;
    uint32_t unused[13] = {};
    uint32_t formatSize = 32;
    uint32_t formatFlags = 0x20000; // luminance
    uint32_t fourCC = 0;
    uint32_t bitsPerPixel = 8;
    uint32_t masks[4] = {0xFF};
    uint32_t caps[5] = {0x1000}; // a plain texture
};
static_assert(sizeof(DDSHeader) == 128);

// Centres the glyph's advance in its cell, with the baseline that many rows from its top, and cuts off what does not
// fit.
void Stamp(const fonttool::GlyphImage& inGlyph, int inBaseline, std::string& ioTexels)
{
    const int code = static_cast<int>(inGlyph.code);
    const int cell = code / kCellsPerRow * kCellSide * kSide + code % kCellsPerRow * kCellSide;
    for (int y = 0; y < inGlyph.height; ++y) {
        for (int x = 0; x < inGlyph.width; ++x) {
            const int column = (kCellSide - inGlyph.advance) / 2 + inGlyph.left + x;
            const int row = inBaseline - inGlyph.top + y;
            if (column >= 0 && column < kCellSide && row >= 0 && row < kCellSide)
                ioTexels[cell + row * kSide + column] = static_cast<char>(inGlyph.Coverage(x, y));
        }
    }
}

std::vector<fonttool::GlyphImage> RasterizeCodes(const std::string& inFontFile, int inPixelSize)
{
    std::vector<fonttool::GlyphImage> glyphs;
    for (const auto& [first, last] : {std::pair(U' ', U'~'), std::pair(U'\xA1', U'\xFF')}) {
        for (auto& glyph : fonttool::RasterizeGlyphs(inFontFile, inPixelSize, first, last))
            glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

std::string MakeFont(const std::string& inFontFile)
{
    // The largest size at which the accents of capitals and the tails of descenders share the height of a cell.
    for (int size = kLargestPixelSize; size > 0; --size) {
        const std::vector<fonttool::GlyphImage> glyphs = RasterizeCodes(inFontFile, size);
        const int ascent = std::ranges::max(glyphs, {}, &fonttool::GlyphImage::top).top;
        const auto below = [](const fonttool::GlyphImage& inGlyph) { return inGlyph.height - inGlyph.top; };
        if (ascent + below(std::ranges::max(glyphs, {}, below)) > kCellSide)
            continue;
        std::string texels(kSide * kSide, '\0');
        for (const auto& glyph : glyphs)
            Stamp(glyph, ascent, texels);
        const DDSHeader header;
        return std::string(reinterpret_cast<const char*>(&header), sizeof header) + texels;
    }
    throw std::runtime_error("The glyphs do not fit into their cells");
}
} // namespace

int main(int argc, char** argv)
{
    return fonttool::RunFontTool(argc, argv, MakeFont);
}
