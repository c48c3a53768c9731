#pragma once

#include <cstdint>

namespace NuvexaIF {

// Fills tight rows of BGRA pixels with a picture of the Mandelbrot set.
void RenderMandelbrotTestPatternBGRA(std::uint8_t* outPixels, std::int32_t inWidth, std::int32_t inHeight);

} // namespace NuvexaIF
