/*
 * Draws a Mandelbrot set as a test picture, in tinted BGRA or in grey. ForEachShade maps each
 * pixel to a point of the complex plane and passes the result of EscapeShade to a lambda, which
 * writes it and advances the output pointer. The buffer must therefore hold width times height
 * pixels without row padding.
 */
#include "model/sequence/TestPattern.h"

#include <optional>

namespace NuvexaIF {

namespace {

constexpr int kMaxSteps = 128;
constexpr double kLeft = -2.0;
constexpr double kRealSpan = 3.0;
constexpr double kBottom = -1.2;
constexpr std::uint8_t kTint = 80;

// Nothing for a point of the set.
std::optional<std::uint8_t> EscapeShade(double inReal, double inImaginary)
{
    // Starting at the point itself rather than at zero makes step 0 test the point before any
    // iteration.
    double real = inReal;
    double imaginary = inImaginary;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double realSquared = real * real;
        const double imaginarySquared = imaginary * imaginary;
        // Compares squares, so 4 stands for a radius of 2. Step 10 gives shade 40; step 64 gives
        // 259, which the cast through int wraps to 3.
        if (realSquared + imaginarySquared > 4.0)
            return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(step) / 63.0f * 255.0f));
        // Must precede the update of real, whose old value it needs.
        imaginary = 2 * real * imaginary + inImaginary;
        real = realSquared - imaginarySquared + inReal;
    }
    return std::nullopt;
}

// Hands inStore the shade of each pixel, row by row from the top, or nothing for a point of the set.
template <typename Store>
void ForEachShade(std::int32_t inWidth, std::int32_t inHeight, Store inStore)
{
    // Keeps the scale equal on both axes: 640 x 480 spans 2.25 in height, so top is 1.05.
    const double top = kRealSpan * inHeight / inWidth + kBottom;
    for (std::int32_t y = 0; y < inHeight; ++y) {
        const double imaginary = top - y * (top - kBottom) / (inHeight - 1);
        for (std::int32_t x = 0; x < inWidth; ++x)
            inStore(EscapeShade(x * kRealSpan / (inWidth - 1) + kLeft, imaginary));
    }
}

} // namespace

void RenderMandelbrotTestPatternBGRA(std::uint8_t* outPixels, std::int32_t inWidth, std::int32_t inHeight,
                                     std::int32_t inPhase)
{
    // Unsigned, so that any phase wraps round.
    const auto phase = static_cast<std::uint32_t>(inPhase);
    ForEachShade(inWidth, inHeight, [&](std::optional<std::uint8_t> inShade) {
        // Shade 40 at phase 200 gives 320, stored as 64, while red gets 240. Points of the set
        // stay black at any phase.
        const auto tinted = static_cast<std::uint8_t>(inShade ? *inShade + phase + kTint : 0);
        *outPixels++ = tinted;
        *outPixels++ = tinted;
        *outPixels++ = static_cast<std::uint8_t>(inShade ? *inShade + phase : 0);
        *outPixels++ = 255;
    });
}

void RenderMandelbrotTestPattern(std::uint8_t* outPixels, std::int32_t inWidth, std::int32_t inHeight)
{
    ForEachShade(inWidth, inHeight, [&](std::optional<std::uint8_t> inShade) { *outPixels++ = inShade.value_or(0); });
}

} // namespace NuvexaIF
