#pragma once

#include "apps/encoder/Track.h"

extern "C" {
#include <libavutil/audio_fifo.h>
}

#include <deque>

namespace zorb {

// Asks for sound at the source's own rate, and resamples only when the codec cannot take that rate.
class AudioTrack final : public Track {
public:
    explicit AudioTrack(const TrackSetup& inSetup);

    double GetProgress() const override { return static_cast<double>(mRead) / static_cast<double>(mSampleCount); }
    void Step() override;

private:
    // Null takes what the converter still holds.
    void Convert(const uint8_t* inInterleaved, int inSampleCount);
    void EncodeFrame(int inSampleCount);
    vantrel::ffmpeg::Frame MakeFrame(int inSampleCount) const;

    const TrackSetup mSetup;
    const int mChannelCount;
    const int64_t mSampleCount;
    const OutputFile::Stream mStream;
    vantrel::ffmpeg::ResampleContext mConverter;
    tovikcore::CHandle<AVAudioFifo, av_audio_fifo_free> mConverted;
    std::deque<LinkSource::Request> mInFlight;

    // Samples of each channel: the first two at the source's rate, the last at the codec's.
    int64_t mRequested = 0;
    int64_t mRead = 0;
    int64_t mEncoded = 0;
};

} // namespace zorb
