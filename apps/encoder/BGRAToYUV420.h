#pragma once

#include <cstddef>
#include <cstdint>

struct AVFrame;

namespace zorb {

// Converts 8-bit BGRA to video-range BT.709, with chroma sited as H.264 expects it. Every frame of a sequence comes
// this way, and it takes a fraction of the scaler's time. outFrame's even sides give the size.
void ConvertBGRAToYUV420(const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame);

} // namespace zorb
