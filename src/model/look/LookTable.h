#pragma once

#include "engine/ColorTable.h"

namespace NuvexaIF {

class NXStillFrame;

// Where a look image comes from, which decides how its pixels lie in the frame.
enum class LookImage {
    // Decoded from a file, top row first: BGRA.
    kDecodedFile,
    // Given by the host like any picture, so stored in the engine's order, bottom row first: RGB triples.
    kHostPixels,
};

// Reads the colour table out of a look image: its top 15 rows of 225 pixels. Null when the image is too small to
// hold one.
ColorTableRef MakeLookTable(const NXStillFrame& inImage, LookImage inSource);

} // namespace NuvexaIF
