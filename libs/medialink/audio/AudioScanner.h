#pragma once

#include "libs/medialink/audio/SeekPoint.h"
#include "libs/medialink/ffmpeg/Decoder.h"
#include "libs/medialink/file/TrackDemuxer.h"

#include <vector>

namespace vantrel {

// Decodes a file's sound straight through and notes seek points on the way. Samples are placed by counting them,
// as timestamps are rounded or jitter. Only where the two part by more than a listener would bear (a dropout, a
// recorder's drifting clock) does the timestamp win, at a seek point, so that the sound stays with the picture.
class AudioScanner {
public:
    explicit AudioScanner(const MediaFile& inMedia);

    // Goes on for a few milliseconds; false once the sound has ended.
    bool Scan(std::vector<SeekPoint>& ioPoints);
    // The sample after the last one decoded.
    int64_t GetPosition() const { return mPosition; }

private:
    std::optional<SeekPoint> PlacePacket(const AVPacket& inPacket, const AVFrame& inFirstFrame);

    const AudioTrack& mTrack;
    const int64_t mEnd;
    TrackDemuxer mDemuxer;
    Decoder mDecoder;
    int64_t mPosition;
    int64_t mLastPointSample;
    int64_t mLastFilePosition = -1;
    int64_t mLongestFrame = 0;
};

// The decoded samples that a decoder needs after a seek before its sound is right.
int64_t GetRunUpSamples(const AudioTrack& inTrack);

} // namespace vantrel
