#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace NuvexaIF {

// Distances are in units of the font's ascent, from the pen on the baseline, with y growing upwards.
struct Glyph {
    float advance = 0;
    float s0 = 0, s1 = 0, t0 = 0, t1 = 0; // left, right, bottom and top in the texture
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0; // the same of its quad
};

// One byte to the texel, bottom row first.
struct CoverageImage {
    // The next mipmap level: each texel is the mean of four, and a side of one texel wraps onto itself.
    CoverageImage Halved() const;

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> texels;
};

// The contents of a texture font in the TXF format.
struct TXFFont {
    // Takes either byte order and both texture formats. Nothing for other or incomplete data.
    static std::optional<TXFFont> Parse(std::span<const uint8_t> inData);

    std::array<std::optional<Glyph>, 256> glyphs; // by the low byte of their code
    CoverageImage image;
};

} // namespace NuvexaIF
