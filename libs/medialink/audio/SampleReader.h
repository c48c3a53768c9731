#pragma once

#include "libs/medialink/audio/AudioIndex.h"
#include "libs/medialink/audio/Remixer.h"
#include "libs/medialink/audio/Resampler.h"

#include <deque>

namespace vantrel {

// Reads any stretch of a file's sound at its own rate, placed just as a straight decode places it. It keeps the sound
// since a little before the last stretch, so adjacent and overlapping ones need no seek. For one thread at a time.
class SampleReader {
public:
    SampleReader(AudioIndex& ioIndex, const tovikmediatypes::AudioChannelLayout& inChannels);

    // Interleaved floats, zero where the file has no sound; false when cancelled. Raises LinkError.
    bool Read(SampleRange inRange, float* outSamples, const std::atomic<bool>& inCancelled);

private:
    struct Chunk {
        SampleRange range;
        std::vector<float> samples;
    };

    void MoveBefore(int64_t inSample);
    bool RunUpTo(size_t inPoint, const SeekPoint& inFrom);
    void Rewind();
    void Decode(const AVPacket* inPacket);
    void Forget(int64_t inBefore);

    AudioIndex& mIndex;
    const AudioTrack& mTrack;
    const int64_t mChannelCount;
    TrackDemuxer mDemuxer;
    std::optional<Decoder> mDecoder;
    Remixer mRemixer;

    std::deque<Chunk> mChunks; // in the order of decoding; where they overlap, the later one holds
    int64_t mKeptFrom = 0;
    int64_t mPosition = 0; // of the next sample to be decoded
    size_t mNextPoint = 0;
};

} // namespace vantrel
