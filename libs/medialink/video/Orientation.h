#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

// One of the eight ways to turn and mirror a picture: rows and columns are exchanged first, then the result is flipped.
struct Orientation {
    bool transpose = false;
    bool flipHorizontally = false;
    bool flipVertically = false;

    // From a 3 x 3 display matrix, to the nearest quarter turn. Null leaves the picture as it is.
    static Orientation FromDisplayMatrix(const int32_t* inMatrix);

    bool operator==(const Orientation&) const = default;
};

struct PlaneView {
    uint8_t* data;
    ptrdiff_t stride;
};

// Copies a plane, turning it. The size is that of the result; a pixel has 1, 2, 4 or 8 bytes.
void CopyPlane(PlaneView inSource, PlaneView outDestination, int inWidth, int inHeight, int inPixelSize,
               Orientation inOrientation);

} // namespace vantrel
