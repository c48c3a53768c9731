#include "libs/medialink/video/Orientation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vantrel {
namespace {

// Transposing goes tile by tile, so that the rows it reads down stay in the cache.
constexpr int kTileSize = 32;

// inAcross and inDown are the source's bytes between neighbours in the result.
template <size_t kPixelSize>
void GatherPixels(const uint8_t* inFirst, ptrdiff_t inAcross, ptrdiff_t inDown, PlaneView outDestination, int inWidth,
                  int inHeight)
{
    for (int top = 0; top < inHeight; top += kTileSize) {
        const int bottom = std::min(top + kTileSize, inHeight);
        for (int left = 0; left < inWidth; left += kTileSize) {
            const int right = std::min(left + kTileSize, inWidth);
            for (int y = top; y < bottom; ++y) {
                uint8_t* row = outDestination.data + y * outDestination.stride;
                for (int x = left; x < right; ++x)
                    std::memcpy(row + x * kPixelSize, inFirst + y * inDown + x * inAcross, kPixelSize);
            }
        }
    }
}

} // namespace

Orientation Orientation::FromDisplayMatrix(const int32_t* inMatrix)
{
    if (!inMatrix)
        return {};
    // A stored (x, y) is shown at (a x + c y, b x + d y).
    const int64_t a = inMatrix[0], b = inMatrix[1], c = inMatrix[3], d = inMatrix[4];
    if (std::abs(b) + std::abs(c) > std::abs(a) + std::abs(d))
        return {true, c < 0, b < 0};
    return {false, a < 0, d < 0};
}

void CopyPlane(PlaneView inSource, PlaneView outDestination, int inWidth, int inHeight, int inPixelSize,
               Orientation inOrientation)
{
    const uint8_t* first = inSource.data;
    ptrdiff_t across = inPixelSize;
    ptrdiff_t down = inSource.stride;
    if (inOrientation.transpose)
        std::swap(across, down);
    if (inOrientation.flipHorizontally) {
        first += (inWidth - 1) * across;
        across = -across;
    }
    if (inOrientation.flipVertically) {
        first += (inHeight - 1) * down;
        down = -down;
    }

    if (across == inPixelSize) {
        for (int y = 0; y < inHeight; ++y)
            std::memcpy(outDestination.data + y * outDestination.stride, first + y * down, inWidth * across);
        return;
    }
    const auto gather = inPixelSize == 1   ? GatherPixels<1>
                        : inPixelSize == 2 ? GatherPixels<2>
                        : inPixelSize == 4 ? GatherPixels<4>
                                           : GatherPixels<8>;
    gather(first, across, down, outDestination, inWidth, inHeight);
}

} // namespace vantrel
