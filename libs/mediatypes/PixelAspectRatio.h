#pragma once

#include <cstdint>

namespace tovikmediatypes {

// The width of a pixel over its height, kept as it was given. A denominator of 0 stands for square pixels.
class PixelAspectRatio {
public:
    constexpr PixelAspectRatio() = default;
    constexpr PixelAspectRatio(uint32_t inNumerator, uint32_t inDenominator)
        : mNumerator(inNumerator), mDenominator(inDenominator)
    {}

    constexpr uint32_t GetNumerator() const { return mNumerator; }
    constexpr uint32_t GetDenominator() const { return mDenominator; }
    constexpr double AsDouble() const { return mDenominator == 0 ? 1.0 : double(mNumerator) / mDenominator; }

    bool operator==(const PixelAspectRatio&) const = default;

private:
    uint32_t mNumerator = 1;
    uint32_t mDenominator = 1;
};

} // namespace tovikmediatypes
