#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Borrowed 8-bit BGRA pixels in either row order.
struct PixelView {
    static constexpr int32_t kBytesPerPixel = 4;

    static PixelView TopRowFirst(const uint8_t* inPixels, int32_t inWidth, int32_t inHeight, ptrdiff_t inRowBytes)
    {
        return {inPixels, inRowBytes, inWidth, inHeight};
    }

    static PixelView BottomRowFirst(const uint8_t* inPixels, int32_t inWidth, int32_t inHeight, ptrdiff_t inRowBytes)
    {
        return {inPixels + (inHeight - 1) * inRowBytes, -inRowBytes, inWidth, inHeight};
    }

    // Rows are counted from the top.
    const uint8_t* Row(int32_t inY) const { return topRow + inY * rowStep; }

    const uint8_t* topRow = nullptr;
    ptrdiff_t rowStep = 0; // from a row to the one below it
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace platform
