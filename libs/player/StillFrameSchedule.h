#pragma once

#include <chrono>

namespace tovikplayer {

struct RenderedFrame;

// Decides when a player that is not playing renders the frame at its position. One render is under way at a time and
// the next is of wherever the player stands by then, so a burst of seeks costs two renders.
class StillFrameSchedule {
public:
    using Clock = std::chrono::steady_clock;

    enum class Verdict { kShow, kDiscard, kFail };

    // The picture on screen is not, or may no longer be, the one for the player's position.
    void Invalidate();

    // A render is wanted and none is under way.
    bool IsWanted() const { return mWanted && !mRendering; }
    // No render starts within inInterval of the one before, nor sooner than is sensible after one that fell short.
    Clock::time_point GetEarliestStart(Clock::duration inInterval) const;

    void OnRenderStarted(Clock::time_point inNow);
    Verdict OnRenderFinished(const RenderedFrame& inFrame);
    // The display could not take the frame just now.
    void OnFrameRefused();

private:
    bool mWanted = false;
    bool mRendering = false;
    // The renders for this position that fell short.
    int mAttempts = 0;
    Clock::time_point mLastStart;
};

} // namespace tovikplayer
