#include "libs/medialink/video/FrameClock.h"

#include <algorithm>

namespace vantrel {

void FrameClock::Restart(std::optional<int64_t> inKeyframe)
{
    mKeyframe = inKeyframe;
    mPrevious.reset();
    mFreePlaces.clear();
    mLatestPlace.reset();
    mIsInStep = !inKeyframe;
}

void FrameClock::NotePacket(const AVPacket& inPacket)
{
    if (NeedsRunUp() && inPacket.pts >= mTrack.firstTimestamp && !(inPacket.flags & AV_PKT_FLAG_DISCARD))
        mFreePlaces.push_back(inPacket.pts);
}

std::optional<int64_t> FrameClock::TimestampOf(const AVFrame& inFrame)
{
    std::optional<int64_t> timestamp;
    if (NeedsRunUp())
        timestamp = TakePlaceInTurn(inFrame);
    else if (inFrame.pts != AV_NOPTS_VALUE)
        timestamp = inFrame.pts;
    else if (mPrevious)
        timestamp = av_sat_add64(*mPrevious, mTrack.StepsIn(mTrack.frameDuration));
    else if (!mKeyframe)
        timestamp = mTrack.firstTimestamp;

    if (!timestamp || timestamp < mKeyframe || timestamp < mPrevious)
        return std::nullopt;
    return mPrevious = timestamp;
}

std::optional<int64_t> FrameClock::TakePlaceInTurn(const AVFrame& inFrame)
{
    const bool isFirst = !mLatestPlace;
    mLatestPlace = std::max(mLatestPlace.value_or(inFrame.pts), inFrame.pts);

    // The pictures shown up to a keyframe are just those stored up to the last of them, which fixes its place.
    if (inFrame.key_frame && !isFirst && inFrame.pts > mKeyframe) {
        while (!mFreePlaces.empty() && mFreePlaces.front() < *mLatestPlace)
            mFreePlaces.pop_front();
        mIsInStep = true;
    }
    if (!mIsInStep || mFreePlaces.empty())
        return std::nullopt;
    const int64_t place = mFreePlaces.front();
    mFreePlaces.pop_front();
    return place;
}

} // namespace vantrel
