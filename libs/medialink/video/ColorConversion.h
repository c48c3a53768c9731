#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/mediatypes/VideoFrameHeader.h"

// From decoded pictures to the twelve BGRA formats. This is not left to libswscale, whose quick way is a level too
// dark, whose exact way is several times slower, and whose deep way never reaches white.
namespace vantrel {

// The nearest format to a decoded one that ConvertToBGRA reads: planar YCbCr, or packed BGRA of 8 or 16 bits.
AVPixelFormat GetConvertibleFormat(AVPixelFormat inDecoded, bool inWillBeTransposed);

// Fills a frame of the picture's size, bottom row first, interpolating chroma between its samples. A picture by
// field has chroma rows of each field.
void ConvertToBGRA(const AVFrame& inPicture, AVColorSpace inMatrix, bool inIsFullRange, bool inIsByField,
                   tovikmediatypes::VideoFrameHeader& ioFrame);

} // namespace vantrel
