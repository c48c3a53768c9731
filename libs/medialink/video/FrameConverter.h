#pragma once

#include "libs/medialink/VideoRenderOptions.h"
#include "libs/medialink/file/MediaFile.h"
#include "libs/medialink/video/Scaler.h"
#include "libs/mediatypes/VideoFrameHeader.h"

namespace vantrel {

// Turns decoded pictures into the frames that render options ask for: scaled, upright and in their pixel format.
// For one thread at a time.
class FrameConverter {
public:
    // Raises LinkError for a size that no frame can have.
    FrameConverter(const VideoTrack& inTrack, const VideoRenderOptions& inOptions);

    uint32_t GetBlockSize() const { return mHeader.totalSize; }
    // Writes the header and the pixels.
    void Convert(const AVFrame& inPicture, void* outBlock);

private:
    const AVFrame& ScaleForTurning(const AVFrame& inPicture, AVPixelFormat inFormat);
    const AVFrame& TurnUpright(const AVFrame& inPicture);
    void WritePlanes(const AVFrame& inPicture, tovikmediatypes::VideoFrameHeader& ioFrame);

    const VideoTrack& mTrack;
    const tovikmediatypes::VideoFrameHeader mHeader;
    Scaler mScaler;
    ffmpeg::Frame mUpright;
};

} // namespace vantrel
