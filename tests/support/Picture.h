#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace nuvexatest {

struct RGB {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const RGB&) const = default;
};

inline constexpr RGB kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

std::ostream& operator<<(std::ostream& ioStream, const RGB& inColor);

// Whether no component differs by more than the tolerance.
testing::AssertionResult IsNear(const RGB& inActual, const RGB& inExpected, int inTolerance = 1);

// Tight 8-bit BGRA rows, top row first.
struct Picture {
    // From tight rows in the engine's own order.
    static Picture FromBottomRowFirst(const uint8_t* inPixels, int inWidth, int inHeight);

    // Throws outside the picture.
    RGB At(int inX, int inY) const;
    int AlphaAt(int inX, int inY) const { return Pixel(inX, inY)[3]; }
    const uint8_t* Pixel(int inX, int inY) const;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

// Names the first pixel whose colours differ by more than the tolerance.
testing::AssertionResult IsNear(const Picture& inActual, const Picture& inExpected, int inTolerance = 1);

} // namespace nuvexatest
