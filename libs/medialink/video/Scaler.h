#pragma once

#include "libs/medialink/ffmpeg/Handles.h"

namespace vantrel {

// Changes a picture's size and the arrangement of its samples, but neither its colour model nor its range.
class Scaler {
public:
    Scaler(bool inBestQuality, bool inIsFullRange) : mBestQuality(inBestQuality), mIsFullRange(inIsFullRange) {}

    // The picture itself when it is already as wanted, else one that is valid until the next call. Raises LinkError.
    const AVFrame& Scale(const AVFrame& inPicture, AVPixelFormat inFormat, int inWidth, int inHeight);

private:
    struct Shape {
        int format = AV_PIX_FMT_NONE;
        int width = 0;
        int height = 0;

        bool operator==(const Shape&) const = default;
    };

    void SetUp(const Shape& inFrom, const Shape& inTo);

    const bool mBestQuality;
    const bool mIsFullRange;
    Shape mFrom;
    Shape mTo;
    ffmpeg::ScaleContext mContext;
    ffmpeg::Frame mResult;
};

// Gives a frame pixels of its own, unless it has them in that shape already.
void EnsurePicture(ffmpeg::Frame& ioPicture, int inFormat, int inWidth, int inHeight);

} // namespace vantrel
