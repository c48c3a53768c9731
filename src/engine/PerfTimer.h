#pragma once

#include "libs/core/DebugDatabase.h"

#include <chrono>

namespace NuvexaIF {

// Whether the debug database asks for performance timers. Read once by each object that keeps them.
inline bool ArePerformanceTimersEnabled()
{
    return tovikcore::DebugDatabase::GetEntry("QUOR_EnablePerformanceTimers", "false") == "true";
}

// A stopwatch that adds up its intervals. Its owner guards it.
class PerfTimer {
public:
    PerfTimer() = default;

    // Starts at once; StopAndReport writes to outSeconds.
    explicit PerfTimer(float* outSeconds) : mOutput(outSeconds) { Start(); }

    void Start()
    {
        mStart = Clock::now();
        mRunning = true;
    }

    void Stop()
    {
        if (mRunning)
            mAccumulated += Clock::now() - mStart;
        mRunning = false;
    }

    void StopAndReport()
    {
        Stop();
        if (mOutput)
            *mOutput = GetElapsedSeconds();
    }

    // Of the finished intervals only.
    float GetElapsedSeconds() const { return static_cast<float>(std::chrono::duration<double>(mAccumulated).count()); }

    bool IsRunning() const { return mRunning; }

    // Forgets the finished intervals; a running one goes on.
    void Reset() { mAccumulated = {}; }

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point mStart;
    Clock::duration mAccumulated{};
    bool mRunning = false;
    float* mOutput = nullptr;
};

} // namespace NuvexaIF
