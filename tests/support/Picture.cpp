/*
 * Holds pictures as BGRA bytes with the top row first, and compares colours and pictures within a
 * tolerance. Reads of a pixel go through Pixel, which checks the bounds, and the picture
 * comparison builds on the one for colours.
 */
#include "tests/support/Picture.h"

#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace nuvexatest {

std::ostream& operator<<(std::ostream& ioStream, const RGB& inColor)
{
    return ioStream << '(' << inColor.red << ", " << inColor.green << ", " << inColor.blue << ')';
}

testing::AssertionResult IsNear(const RGB& inActual, const RGB& inExpected, int inTolerance)
{
    // The largest difference of the three counts, not their sum: (10, 20, 30) against (12, 20, 25)
    // gives 5.
    const int difference =
        std::max({std::abs(inActual.red - inExpected.red), std::abs(inActual.green - inExpected.green),
                  std::abs(inActual.blue - inExpected.blue)});
    if (difference <= inTolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << inActual << " is not within " << inTolerance << " of " << inExpected;
}

Picture Picture::FromBottomRowFirst(const uint8_t* inPixels, int inWidth, int inHeight)
{
    Picture picture{inWidth, inHeight};
    const ptrdiff_t rowBytes = ptrdiff_t{inWidth} * 4;
    // The source's last row is the picture's top one, so the rows are appended from the end
    // backwards.
    for (int y = inHeight - 1; y >= 0; --y)
        picture.bytes.insert(picture.bytes.end(), inPixels + y * rowBytes, inPixels + (y + 1) * rowBytes);
    return picture;
}

RGB Picture::At(int inX, int inY) const
{
    const uint8_t* pixel = Pixel(inX, inY);
    // The bytes lie in the order blue, green, red, alpha.
    return {pixel[2], pixel[1], pixel[0]};
}

const uint8_t* Picture::Pixel(int inX, int inY) const
{
    if (inX < 0 || inY < 0 || inX >= width || inY >= height)
        throw std::out_of_range("The pixel lies outside the picture");
    // Widened before multiplying, so that a large picture does not overflow int. In a picture 4
    // wide, pixel (1, 2) starts at byte 36.
    return bytes.data() + (ptrdiff_t{inY} * width + inX) * 4;
}

testing::AssertionResult IsNear(const Picture& inActual, const Picture& inExpected, int inTolerance)
{
    // Equal sizes are settled first, so that the loops below stay inside both pictures. Alpha
    // takes no part in the comparison.
    if (inActual.width != inExpected.width || inActual.height != inExpected.height)
        return testing::AssertionFailure() << "the picture is " << inActual.width << " x " << inActual.height;
    for (int y = 0; y < inActual.height; ++y) {
        for (int x = 0; x < inActual.width; ++x) {
            if (auto near = IsNear(inActual.At(x, y), inExpected.At(x, y), inTolerance); !near)
                return near << " at " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

} // namespace nuvexatest
