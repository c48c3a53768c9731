#pragma once

#include <cstddef>
#include <cstdint>

struct AVFrame;

namespace zorb {

// Converts 8-bit BGRA to video-range BT.709, with chroma sited as H.264 expects it. Every frame of a sequence comes
// this way, and it takes a fraction of the scaler's time. outFrame's even sides give the size.
// Uses the fastest code that the processor can run.
void ConvertBGRAToYUV420(const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame);

// The forms of the conversion. Each gives the same bytes; the portable one is the reference.
enum class ConversionCode { kPortable, kAVX2 };

bool CanConvertWith(ConversionCode inCode);
void ConvertBGRAToYUV420(ConversionCode inCode, const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame);

} // namespace zorb
