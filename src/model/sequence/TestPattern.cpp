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
    double real = inReal;
    double imaginary = inImaginary;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double realSquared = real * real;
        const double imaginarySquared = imaginary * imaginary;
        if (realSquared + imaginarySquared > 4.0)
            return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(step) / 63.0f * 255.0f));
        imaginary = 2 * real * imaginary + inImaginary;
        real = realSquared - imaginarySquared + inReal;
    }
    return std::nullopt;
}

} // namespace

void RenderMandelbrotTestPatternBGRA(std::uint8_t* outPixels, std::int32_t inWidth, std::int32_t inHeight)
{
    const double top = kRealSpan * inHeight / inWidth + kBottom;
    for (std::int32_t y = 0; y < inHeight; ++y) {
        const double imaginary = top - y * (top - kBottom) / (inHeight - 1);
        for (std::int32_t x = 0; x < inWidth; ++x) {
            const std::optional<std::uint8_t> shade = EscapeShade(x * kRealSpan / (inWidth - 1) + kLeft, imaginary);
            const auto tinted = static_cast<std::uint8_t>(shade ? *shade + kTint : 0);
            *outPixels++ = tinted;
            *outPixels++ = tinted;
            *outPixels++ = shade.value_or(0);
            *outPixels++ = 255;
        }
    }
}

} // namespace NuvexaIF
