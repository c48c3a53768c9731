#pragma once

#include "engine/ColorTable.h"

namespace NuvexaIF {

class NXStillFrame;

// Reads the colour table out of a look image: 15 rows of 225 pixels, top row first, BGRA or, when
// inImageIsRGB, three bytes each. Null when the image is too small to hold one.
ColorTableRef MakeLookTable(const NXStillFrame& inImage, bool inImageIsRGB);

} // namespace NuvexaIF
