#pragma once

#include "libs/mediatypes/Time.h"
#include "libs/player/PlayerLibrary.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tovikplayer {

// Told that a render failed because the media's data is gone from its file. It may run on any thread, with no lock
// held, and more than once.
using DataMissingCallback = std::function<void()>;

// What a player's audio and video have in common: a time base, and queues that are kept full on a prefetch thread.
class PlaybackStream : public std::enable_shared_from_this<PlaybackStream> {
public:
    virtual ~PlaybackStream() = default;

    // Units of time in a second.
    int64_t GetTimeScale() const { return mTimeScale; }
    // Units in one audio sample or one video frame.
    int64_t GetSampleSize() const { return mSampleSize; }
    // In units.
    int64_t GetDuration() const { return mDuration; }

    // Every source has rendered the first frames of the run.
    virtual bool IsPreRolled() const = 0;
    // A source renders nothing but failures.
    virtual bool HasFailed() const = 0;
    // The handler is called on the library's main thread whenever a source has pre-rolled.
    virtual void ConnectSourceReady(const std::function<void()>& inHandler) = 0;

protected:
    PlaybackStream(int64_t inTimeScale, int64_t inSampleSize, const tovikmediatypes::RatioTime& inDuration,
                   LibraryThread inPrefetchThread);

    // Refills at once, and then again and again for as long as the run lasts.
    void ScheduleRefills();
    // On the prefetch thread. False when there is no run.
    virtual bool Refill() = 0;

    // Runs a function of this stream on its prefetch thread, unless the stream has gone by then.
    void PostToPrefetchThread(tovikcore::Task inTask, std::chrono::milliseconds inDelay = {});

private:
    void RefillAndRepeat(uint64_t inSchedule);

    const int64_t mTimeScale;
    const int64_t mSampleSize;
    const int64_t mDuration;
    const LibraryThread mPrefetchThread;
    // Only the latest round of refills goes on.
    std::atomic<uint64_t> mSchedule = 0;
};

} // namespace tovikplayer
