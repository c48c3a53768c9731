#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/mediatypes/PixelFormat.h"

#include <span>
#include <vector>

namespace zorb {

// Whether frames of this format go into a YUV420P stream as they are.
bool IsBT709Planar(tovikmediatypes::PixelFormat inFormat);

// Turns the engine's frames, of whatever size and format, into what the video encoder takes.
class FrameConverter {
public:
    // The size of the picture. A larger frame is padded by repeating the last column and row.
    FrameConverter(int inWidth, int inHeight) : mWidth(inWidth), mHeight(inHeight) {}

    // inBlock is a frame header and its pixels. outFrame is BGR0 or YUV420P. Throws a JobFailure for a bad frame.
    void Convert(std::span<const uint8_t> inBlock, AVFrame& outFrame);

private:
    // Pixels that lie elsewhere, seen top row first.
    struct Picture {
        tovikmediatypes::PixelFormat format;
        int width;
        int height;
        const uint8_t* planes[AV_NUM_DATA_POINTERS];
        int pitches[AV_NUM_DATA_POINTERS];
    };

    static Picture Inspect(std::span<const uint8_t> inBlock);
    Picture NarrowTo8Bits(const Picture& inPicture);
    Picture ScaleToBGRA(const Picture& inPicture, int inPaddedWidth, int inPaddedHeight);

    const int mWidth;
    const int mHeight;
    std::vector<uint8_t> mNarrowed;
    vantrel::ffmpeg::ScaleContext mScaler;
    vantrel::ffmpeg::Frame mScaled;
};

vantrel::ffmpeg::Frame MakePicture(AVPixelFormat inFormat, int inWidth, int inHeight);

} // namespace zorb
