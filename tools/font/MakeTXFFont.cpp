// Makes the OpenGL device's overlay font: a big-endian TXF font with a one-bit texture.

#include "tools/font/FontMain.h"
#include "tools/font/GlyphRasterizer.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kTextureSide = 256;
constexpr int kPixelSize = 36;
constexpr int kAscent = 37;
constexpr int kDescent = 12;
constexpr int kGap = 2; // keeps filtering from reaching a neighbour
// Written high byte first as 12 34 56 78, from which a reader can tell the file's byte order.
constexpr int kEndiannessMark = 0x12345678;
constexpr int kBitmapFormat = 1;
constexpr uint8_t kHalfCovered = 128;

// Writes the highest byte first: 300 in two bytes becomes 01 2C. Higher bits are dropped, so a
// negative offset such as -3 is stored in one byte as FD.
void Append(std::string& ioData, int inByteCount, std::initializer_list<int> inValues)
{
    for (const int value : inValues) {
        for (int byte = inByteCount - 1; byte >= 0; --byte)
            ioData.push_back(static_cast<char>(value >> 8 * byte));
    }
}

// The texture holds its bottom row first.
void Stamp(const fonttool::GlyphImage& inGlyph, int inX, int inY, std::string& ioBitmap)
{
    for (int y = 0; y < inGlyph.height; ++y) {
        for (int x = 0; x < inGlyph.width; ++x) {
            const int bit = (inY + y) * kTextureSide + inX + x;
            // Coverage has its top row first, so it is read upside down, and (inX, inY) is the
            // glyph's lower left corner.
            if (inGlyph.Coverage(x, inGlyph.height - 1 - y) >= kHalfCovered)
                ioBitmap[static_cast<size_t>(bit / 8)] |= static_cast<char>(1 << bit % 8);
        }
    }
}

std::string MakeFont(const std::string& inFontFile)
{
    auto glyphs = fonttool::RasterizeGlyphs(inFontFile, kPixelSize, ' ', 'z');
    // With the tallest first, no glyph is higher than the one that opened its shelf. The stable
    // sort keeps equal heights in code order.
    std::ranges::stable_sort(glyphs, std::greater(), &fonttool::GlyphImage::height);

    // The escape ends before the t, which is no hexadecimal digit, so this is four bytes.
    std::string data = "\xFFtxf";
    Append(data, 4,
           {kEndiannessMark, kBitmapFormat, kTextureSide, kTextureSide, kAscent, kDescent, int(glyphs.size())});

    // Shelves, each as high as its first glyph.
    std::string bitmap(kTextureSide * kTextureSide / 8, '\0');
    int x = kGap, y = kGap, shelfHeight = glyphs.front().height;
    for (const auto& glyph : glyphs) {
        // A glyph 20 wide at x = 240 would end at 260 and so opens a new shelf, while one that
        // ends exactly at 256 stays.
        if (x + glyph.width > kTextureSide) {
            x = kGap;
            y += shelfHeight + kGap;
            shelfHeight = glyph.height;
        }
        if (y + glyph.height > kTextureSide)
            throw std::runtime_error("The glyphs do not fit into the texture");
        Stamp(glyph, x, y, bitmap);
        Append(data, 2, {static_cast<int>(glyph.code)});
        // The vertical offset is that of the bottom edge from the baseline: top 25 and height 33
        // give -8. The closing 0 pads the entry to 12 bytes.
        Append(data, 1, {glyph.width, glyph.height, glyph.left, glyph.top - glyph.height, glyph.advance, 0});
        Append(data, 2, {x, y});
        x += glyph.width + kGap;
    }
    // The bitmap fills up alongside the glyph table but has to follow it in the file.
    return data + bitmap;
}

} // namespace

int main(int argc, char** argv)
{
    return fonttool::RunFontTool(argc, argv, MakeFont);
}
