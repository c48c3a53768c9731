/*
 * Works out which frame comes next, forwards or backwards, round a loop and through a play list.
 * TickFrameNumber moves by a step in the direction of the speed, folds the result into the loop
 * and then lets the play list redirect it.
 */
#include "libs/player/FrameCursor.h"

#include <algorithm>
#include <utility>

namespace tovikplayer {
namespace {

constexpr int64_t kSpeedChangeFudgeFactor = 2;

} // namespace

void FrameCursor::Start(int64_t inFrame, int64_t inStep)
{
    mNextFrame = inFrame;
    mStepSize = inStep;
}

void FrameCursor::SetLooping(bool inLooping)
{
    mLooping = inLooping;
    WrapAtEnd(mNextFrame);
}

void FrameCursor::SetSpeed(float inSpeed, int64_t inCurrentFrame)
{
    // The product is negative only when the direction turns round.
    if (std::exchange(mSpeed, inSpeed) * inSpeed < 0.0f) {
        mNextFrame = inCurrentFrame;
        TickFrameNumber(mNextFrame, kSpeedChangeFudgeFactor);
    }
}

void FrameCursor::SetStepSize(int64_t inStep)
{
    mNextFrame += inStep - std::exchange(mStepSize, inStep);
}

void FrameCursor::SetPlayList(std::vector<PlayRegion> inRegions, size_t inLoopBackRegion)
{
    mRegions = std::move(inRegions);
    mRegion = 0;
    mLoopBackRegion = inLoopBackRegion;
}

void FrameCursor::TickFrameNumber(int64_t& ioFrame, int64_t inStep)
{
    if (mSpeed > 0.0f) {
        ioFrame += inStep;
        WrapAtEnd(ioFrame);
    } else {
        ioFrame -= inStep;
        // Frames overshot are counted back from the end. In a loop of 10 to 19, three steps back
        // from 10 give 7, which becomes 19 - (10 - 7 - 1) = 17.
        if (mLooping && ioFrame < mLoopBackFrame)
            ioFrame = mEndFrame - (mLoopBackFrame - ioFrame - 1);
        ioFrame = std::max<int64_t>(ioFrame, 0);
    }
    FollowPlayList(ioFrame);
}

void FrameCursor::WrapAtEnd(int64_t& ioFrame) const
{
    if (mLooping && ioFrame > mEndFrame)
        ioFrame = mLoopBackFrame + (ioFrame - mEndFrame - 1);
}

void FrameCursor::FollowPlayList(int64_t& ioFrame)
{
    if (mRegion >= mRegions.size())
        return;
    PlayRegion& region = mRegions[mRegion];
    // Frames past the region's end carry over. If it ends at frame 19, frame 21 is 2 over, and a
    // region starting at 10 is entered at 10 - 1 + 2 = 11.
    const int64_t over = ioFrame - region.endSample / mSamplesPerFrame;
    if (over <= 0)
        return;

    const auto enter = [&](const PlayRegion& inRegion) {
        ioFrame = inRegion.startSample / mSamplesPerFrame - 1 + over;
    };
    if (region.repeatCount > 1) {
        enter(region);
        if (++region.timesPlayed < region.repeatCount)
            return;
        // Cleared on leaving, so that the region repeats in full when the list loops back to it.
        region.timesPlayed = 0;
    }

    if (++mRegion == mRegions.size() && mLooping)
        mRegion = mLoopBackRegion;
    if (mRegion < mRegions.size())
        enter(mRegions[mRegion]);
}

} // namespace tovikplayer
