/*
 * Keeps a stream's queues filled with a task that calls Refill on the prefetch thread and posts
 * itself again until there is no run or a newer round has begun.
 */
#include "libs/player/PlaybackStream.h"

#include "libs/core/WeakBind.h"

namespace tovikplayer {
namespace {

// The queues are polled because the device's pull, which makes room in them, may not post.
constexpr std::chrono::milliseconds kRefillInterval{10};

} // namespace

PlaybackStream::PlaybackStream(int64_t inTimeScale, int64_t inSampleSize, const tovikmediatypes::RatioTime& inDuration,
                               LibraryThread inPrefetchThread)
    : mTimeScale(inTimeScale), mSampleSize(inSampleSize),
      mDuration(tovikmediatypes::Rescale(inDuration.numerator(), inTimeScale, inDuration.denominator())),
      mPrefetchThread(inPrefetchThread)
{}

void PlaybackStream::ScheduleRefills()
{
    // The task keeps its round's number. Raising mSchedule makes an older task give up when it
    // next runs, so rounds do not pile up.
    PostToPrefetchThread([this, schedule = ++mSchedule] { RefillAndRepeat(schedule); });
}

void PlaybackStream::PostToPrefetchThread(tovikcore::Task inTask, std::chrono::milliseconds inDelay)
{
    const auto run = [](PlaybackStream&, const tovikcore::Task& inBoundTask) { inBoundTask(); };
    // Tasks may capture a bare this, because the weak binding runs them only while the stream
    // exists.
    PostTo(mPrefetchThread, tovikcore::WeakBind(run, weak_from_this(), std::move(inTask)), inDelay);
}

void PlaybackStream::RefillAndRepeat(uint64_t inSchedule)
{
    if (inSchedule == mSchedule && Refill())
        PostToPrefetchThread([this, inSchedule] { RefillAndRepeat(inSchedule); }, kRefillInterval);
}

} // namespace tovikplayer
