#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fonttool {

// Distances are in pixels from the pen, which stands on the baseline.
struct GlyphImage {
    uint8_t Coverage(int inX, int inY) const { return coverage[inY * width + inX]; }

    char32_t code = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0; // upwards
    int advance = 0;
    std::vector<uint8_t> coverage; // top row first
};

// The glyphs of the codes from first to last, at that many pixels to the em. Throws when the font cannot be read.
std::vector<GlyphImage> RasterizeGlyphs(const std::string& inFontFile, int inPixelSize, char32_t inFirst,
                                        char32_t inLast);

} // namespace fonttool
