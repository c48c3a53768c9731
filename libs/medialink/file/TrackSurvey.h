#pragma once

#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/ffmpeg/Decoder.h"
#include "libs/medialink/file/MediaFile.h"

namespace vantrel {

// Learns from the packets at the two ends of a stream how it starts and where it ends.
class TrackSurvey {
public:
    TrackSurvey(const Container& inContainer, const AVStream& inStream)
        : mStream(inStream), mDurationsIncludePadding(!inContainer.Is("ogg"))
    {}

    // Takes packets of any stream, in the file's order; null for the end of the file.
    void Observe(const AVPacket* inPacket);
    // Until a frame has decoded, or so many packets have failed that none will.
    bool NeedsMorePackets() const;

    const AVStream& GetStream() const { return mStream; }
    // Null for a stream that does not decode.
    const AVFrame* GetFirstFrame() const { return mFirstFrame.get(); }
    FrameTiming GetTiming() const;
    // Where the frames start when their packets only have timestamps in decode order.
    int64_t GetFirstDecodeTimestamp() const { return mFirstKeyDecodeStamp.value_or(0); }

    // Fills all but the time of the first frame.
    void Describe(Track& outTrack) const;

    // Forgets the last packet, before a jump towards the end of the file.
    void ForgetEnd() { mLast.reset(); }
    // The time at which the last packet seen ends; inFrameDuration stands in for a duration that is not given.
    std::optional<tovikmediatypes::Ticks> GetEnd(const Track& inTrack, tovikmediatypes::Ticks inFrameDuration) const;

private:
    struct LastPacket {
        int64_t timestamp;
        int64_t duration;
        int64_t paddingSamples;
    };

    void DecodeFirstFrame(const AVPacket* inPacket);
    bool ProvesOpeningKeyframeIsFirst(const AVPacket& inPacket) const;
    void NoteEnd(const AVPacket& inPacket);

    const AVStream& mStream;
    const bool mDurationsIncludePadding;
    std::optional<Decoder> mDecoder;
    ffmpeg::Frame mFirstFrame;
    bool mGaveUp = false;
    int64_t mPacketCount = 0;

    // Of the packets up to the first frame.
    std::optional<int64_t> mOpeningKeyframe; // the timestamp of the first packet, when that is a keyframe to be shown
    std::optional<int64_t> mFirstKeyDecodeStamp;
    bool mHasStamps = false;
    bool mHasReorderedStamps = false;

    std::optional<LastPacket> mLast;
};

} // namespace vantrel
