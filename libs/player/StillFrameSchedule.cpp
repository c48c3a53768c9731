#include "libs/player/StillFrameSchedule.h"

#include "libs/player/VideoPlaybackStream.h"

namespace tovikplayer {
namespace {

using namespace std::chrono_literals;

// Each further attempt waits a little longer, up to a limit.
constexpr auto kRetryStep = 5ms;
constexpr auto kLongestRetryDelay = 500ms;

constexpr int kAttemptsAfterFailure = 3;
// A picture with holes would flash in a scrub, so it is shown only when its media has taken about half a second.
constexpr int kAttemptsBeforeShowingIncomplete = 14;

} // namespace

void StillFrameSchedule::Invalidate()
{
    mWanted = true;
    mAttempts = 0;
}

StillFrameSchedule::Clock::time_point StillFrameSchedule::GetEarliestStart(Clock::duration inInterval) const
{
    return mLastStart + std::max<Clock::duration>(inInterval, std::min(mAttempts * kRetryStep, kLongestRetryDelay));
}

void StillFrameSchedule::OnRenderStarted(Clock::time_point inNow)
{
    mWanted = false;
    mRendering = true;
    mLastStart = inNow;
}

StillFrameSchedule::Verdict StillFrameSchedule::OnRenderFinished(const RenderedFrame& inFrame)
{
    mRendering = false;
    if (inFrame.frameData && inFrame.complete)
        return Verdict::kShow;
    if (mWanted)
        return Verdict::kDiscard;

    ++mAttempts;
    if (!inFrame.frameData && mAttempts >= kAttemptsAfterFailure)
        return Verdict::kFail;
    mWanted = true;
    return inFrame.frameData && mAttempts >= kAttemptsBeforeShowingIncomplete ? Verdict::kShow : Verdict::kDiscard;
}

void StillFrameSchedule::OnFrameRefused()
{
    mWanted = true;
    ++mAttempts;
}

} // namespace tovikplayer
