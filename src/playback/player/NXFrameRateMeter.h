#pragma once

#include "libs/mediatypes/Time.h"

#include <chrono>
#include <mutex>

namespace NuvexaIF {

// Measures, second by second, how long a displayed frame lasts. Any thread may use it.
class NXFrameRateMeter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Both forget the last measurement. Once armed, the meter starts with the next frame.
    void Arm() { SetState(State::kArmed); }
    void Stop() { SetState(State::kIdle); }

    void CountFrame(TimePoint inNow);

    // 0 until a second has been measured.
    tovikmediatypes::Ticks GetFrameDuration() const;

private:
    enum class State { kIdle, kArmed, kMeasuring };

    void SetState(State inState);

    mutable std::mutex mMutex;
    State mState = State::kIdle;
    int64_t mFrameCount = 0;
    TimePoint mStart;
    tovikmediatypes::Ticks mFrameDuration = 0;
};

} // namespace NuvexaIF
