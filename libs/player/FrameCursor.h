#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovikplayer {

// One entry of a play list.
struct PlayRegion {
    int64_t startSample = 0;
    int64_t endSample = 0;
    int32_t repeatCount = 1;
    int32_t timesPlayed = 0;
};

// The order in which a prefetch source visits its frames: forwards or backwards, in steps, round a loop and through a
// play list.
class FrameCursor {
public:
    explicit FrameCursor(int64_t inSamplesPerFrame) : mSamplesPerFrame(inSamplesPerFrame) {}

    void Start(int64_t inFrame, int64_t inStep);

    void SetEndFrame(int64_t inFrame) { mEndFrame = inFrame; }
    void SetLoopBackFrame(int64_t inFrame) { mLoopBackFrame = inFrame; }
    // A cursor that has already run off the end comes back into the loop.
    void SetLooping(bool inLooping);
    // Only the sign counts here. A turn goes on a little way from inCurrentFrame, which gives the source time.
    void SetSpeed(float inSpeed, int64_t inCurrentFrame);
    void SetStepSize(int64_t inStep);
    void SetPlayList(std::vector<PlayRegion> inRegions, size_t inLoopBackRegion);

    int64_t GetSamplesPerFrame() const { return mSamplesPerFrame; }
    int64_t GetNextFrameNumber() const { return mNextFrame; }

    // Moves on by one step.
    void UpdateFramePosition() { TickFrameNumber(mNextFrame, mStepSize); }

private:
    void TickFrameNumber(int64_t& ioFrame, int64_t inStep);
    void WrapAtEnd(int64_t& ioFrame) const;
    void FollowPlayList(int64_t& ioFrame);

    const int64_t mSamplesPerFrame;
    int64_t mNextFrame = 0;
    int64_t mStepSize = 1;
    int64_t mEndFrame = 0;
    int64_t mLoopBackFrame = 0;
    float mSpeed = 1.0f;
    bool mLooping = false;

    std::vector<PlayRegion> mRegions;
    size_t mRegion = 0;
    size_t mLoopBackRegion = 0;
};

} // namespace tovikplayer
