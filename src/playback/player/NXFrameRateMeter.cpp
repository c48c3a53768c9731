/*
 * Averages how long a frame lasts over windows of at least one second; arming lets the next frame
 * open the first window, and one mutex guards the whole state.
 */
#include "playback/player/NXFrameRateMeter.h"

namespace NuvexaIF {

void NXFrameRateMeter::CountFrame(TimePoint inNow)
{
    const std::lock_guard lock(mMutex);
    if (mState == State::kIdle)
        return;

    if (mState == State::kMeasuring) {
        ++mFrameCount;
        const std::chrono::nanoseconds elapsed = inNow - mStart;
        if (elapsed < std::chrono::seconds(1))
            return;
        // 60 frames in 1.02 s give 17 ms, expressed in ticks.
        mFrameDuration =
            tovikmediatypes::Rescale(elapsed.count(), tovikmediatypes::kTicksPerSecond, mFrameCount * std::nano::den);
    }
    // The frame that closes a window opens the next, uncounted.
    mState = State::kMeasuring;
    mFrameCount = 0;
    mStart = inNow;
}

tovikmediatypes::Ticks NXFrameRateMeter::GetFrameDuration() const
{
    const std::lock_guard lock(mMutex);
    return mFrameDuration;
}

void NXFrameRateMeter::SetState(State inState)
{
    const std::lock_guard lock(mMutex);
    mState = inState;
    mFrameDuration = 0;
}

} // namespace NuvexaIF
