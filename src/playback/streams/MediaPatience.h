#pragma once

#include <chrono>
#include <optional>

namespace NuvexaIF {

// Holds a prefetch source back while the clips that it is about to ask for are loading, since asking now would give
// black or silence. A clip that does not come must not stop the others, so the wait is bounded.
class MediaPatience {
public:
    bool ShouldWait(bool inMediaReady)
    {
        if (inMediaReady) {
            Reset();
            return false;
        }
        const Clock::time_point now = Clock::now();
        if (!mDeadline)
            mDeadline = now + kLongestWait;
        return now < *mDeadline;
    }

    void Reset() { mDeadline.reset(); }

private:
    using Clock = std::chrono::steady_clock;

    // No longer than the video that is prefetched lasts.
    static constexpr std::chrono::milliseconds kLongestWait{1250};

    std::optional<Clock::time_point> mDeadline;
};

} // namespace NuvexaIF
