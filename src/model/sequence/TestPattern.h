#pragma once

#include <cstdint>

namespace NuvexaIF {

// Fills tight rows of BGRA pixels with a picture of the Mandelbrot set, whose shades inPhase turns round.
void RenderMandelbrotTestPatternBGRA(std::uint8_t* outPixels, std::int32_t inWidth, std::int32_t inHeight,
                                     std::int32_t inPhase);

// The same picture in grey, one byte a pixel.
void RenderMandelbrotTestPattern(std::uint8_t* outPixels, std::int32_t inWidth, std::int32_t inHeight);

} // namespace NuvexaIF
