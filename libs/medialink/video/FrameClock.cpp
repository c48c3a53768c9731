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
    mPrevious = timestamp;
    return ToNearestPlace(*timestamp);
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

// A phone stamps each picture with the moment it was taken, a few milliseconds either side of its place among the
// frames of the rate it films at. One a little late would lose its place to the frame before and never be shown, while
// that one is shown twice. Rounding keeps the order, so the frame that is shown at a time is still the latest that has
// begun; and where the stamps keep to the rate, it changes them by no more than their container's rounding.
int64_t FrameClock::ToNearestPlace(int64_t inTimestamp) const
{
    using tovikmediatypes::Ticks;
    const Ticks frame = mTrack.frameDuration;
    const Ticks halves = 2 * (mTrack.TimeOf(inTimestamp) - mTrack.firstTime) + frame;
    const Ticks places = halves / (2 * frame) - (halves % (2 * frame) < 0 ? 1 : 0);
    const Ticks halfStep = tovikmediatypes::Rescale(tovikmediatypes::kTicksPerSecond, mTrack.timeBase.num,
                                                    2 * int64_t{mTrack.timeBase.den});
    return mTrack.TimestampAt(mTrack.firstTime + places * frame + halfStep);
}

} // namespace vantrel
