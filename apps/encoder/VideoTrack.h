#pragma once

#include "apps/encoder/FrameConverter.h"
#include "apps/encoder/Track.h"
#include "libs/core/Executor.h"

#include <deque>

namespace zorb {

// Keeps several frames in flight: while one is encoded here, the next are converted on a thread of the track's own, and
// the engine decodes and draws the ones after those.
class VideoTrack final : public Track {
public:
    // The duration is a whole number of frames. Close the source before destroying a track that has not finished.
    explicit VideoTrack(const TrackSetup& inSetup);

    double GetProgress() const override { return static_cast<double>(mEncoded) / static_cast<double>(mFrameCount); }
    void Step() override;

private:
    void RequestFrame();
    AVFrame& GetPicture(int64_t inFrame) const { return *mPictures[inFrame % mPictures.size()]; }

    const TrackSetup mSetup;
    const int64_t mFrameCount;
    const vantrel::VideoRenderOptions mOptions;
    const OutputFile::Stream mStream;
    FrameConverter mConverter;
    std::vector<vantrel::ffmpeg::Frame> mPictures; // One for each frame in flight.
    std::deque<std::future<void>> mInFlight;
    int64_t mRequested = 0;
    int64_t mEncoded = 0;
    tovikcore::Executor mConversionThread{"convert"};
};

} // namespace zorb
