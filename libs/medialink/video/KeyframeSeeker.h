#pragma once

#include "libs/medialink/file/TrackDemuxer.h"

#include <deque>

namespace vantrel {

// Hands out a video track's packets and finds the keyframe that a frame must be decoded from. It relies on no index:
// wherever a seek comes down, it reads on to the frame without decoding, and backs off when it met no keyframe.
// A packet's pts is its picture's timestamp or, where the track has none, its place in decode order.
class KeyframeSeeker {
public:
    explicit KeyframeSeeker(const MediaFile& inMedia);

    // Null at the end.
    ffmpeg::Packet Next();

    // Moves to the last keyframe at or before the target and answers its timestamp, or nothing when that is the start
    // of the track.
    std::optional<int64_t> SeekTo(int64_t inTarget);

    // Reads on to the target. When there is a keyframe on the way, drops all before it and answers its timestamp.
    std::optional<int64_t> SkipTowards(int64_t inTarget);

    // The timestamp of the last picture at or before the limit among the packets read but not yet handed out.
    std::optional<int64_t> FindLastWaiting(int64_t inLimit) const;

private:
    ffmpeg::Packet Read();
    // From the timestamp of one counted packet to the next's.
    int64_t CountedStep() const;
    std::optional<int64_t> SkipToKeyframe(int64_t inTarget, bool inNeedsKeyframe);
    void Rewind();

    const VideoTrack& mTrack;
    const bool mHasPlaces;
    TrackDemuxer mDemuxer;
    std::deque<ffmpeg::Packet> mWaiting;
    int64_t mPacketCount = 0;
    // How far seeks had to back off last time, which saves the failed tries next time.
    int64_t mBackOff = 0;
};

} // namespace vantrel
