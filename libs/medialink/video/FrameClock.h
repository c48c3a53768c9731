#pragma once

#include "libs/medialink/file/MediaFile.h"

#include <deque>

namespace vantrel {

// Says when each decoded frame is shown, whatever the container leaves out.
class FrameClock {
public:
    explicit FrameClock(const VideoTrack& inTrack) : mTrack(inTrack) {}

    // True when frames can be timed only from the second keyframe after a seek. They take their packets' places in
    // turn, and there is no telling how many pictures the decoder drops around the first.
    bool NeedsRunUp() const { return mTrack.timing != FrameTiming::kStamped && mTrack.ReordersFrames(); }

    // Decoding begins anew at a keyframe, or at the start of the track.
    void Restart(std::optional<int64_t> inKeyframe);
    void NotePacket(const AVPacket& inPacket);
    // Nothing for a frame that must not be shown: it leans on pictures before the keyframe, or its time is not known.
    // The timestamp is that of the frame's place in the track's rate, which is where a frame that was stamped a little
    // early or late belongs.
    std::optional<int64_t> TimestampOf(const AVFrame& inFrame);

private:
    std::optional<int64_t> TakePlaceInTurn(const AVFrame& inFrame);
    int64_t ToNearestPlace(int64_t inTimestamp) const;

    const VideoTrack& mTrack;
    std::optional<int64_t> mKeyframe;
    std::optional<int64_t> mPrevious;

    std::deque<int64_t> mFreePlaces;
    std::optional<int64_t> mLatestPlace; // of the frames decoded so far
    bool mIsInStep = true;
};

} // namespace vantrel
