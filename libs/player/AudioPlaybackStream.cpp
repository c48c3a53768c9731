/*
 * Serves the device's pulls from one prefetch queue for each source and moves the clock on by the
 * samples it hands out. PreRoll sets up a run that stands still, Run lets pulls through, and Stop
 * ends the run and answers where the device got to. The queues are filled apart from this, by
 * rounds of Refill on the prefetch thread. mMutex covers range, last lap, clock and running flag,
 * so that a pull sees them change together.
 */
#include "libs/player/AudioPlaybackStream.h"

#include <array>

namespace tovikplayer {
namespace {

constexpr int64_t kSamplesPerFrame = AudioPrefetchSource::kSamplesPerFrame;

// Both ends stay inclusive, so a frame that the range only touches is fetched whole.
PlayRange ToFrames(const PlayRange& inSamples)
{
    return {inSamples.first / kSamplesPerFrame, inSamples.last / kSamplesPerFrame};
}

} // namespace

AudioPlaybackStream::AudioPlaybackStream(int64_t inSampleRate, const PrefetchSourceVector& inSources,
                                         const tovikmediatypes::RatioTime& inDuration)
    : PlaybackStream(inSampleRate, 1, inDuration, LibraryThread::kAudioPrefetch),
      mQueues(inSources.begin(), inSources.end()), mClock(inSampleRate)
{}

bool AudioPlaybackStream::IsPreRolled() const
{
    return std::ranges::all_of(mQueues, &AudioStreamPrefetchQueue::IsPreRolled);
}

bool AudioPlaybackStream::HasFailed() const
{
    return std::ranges::any_of(mQueues, &AudioStreamPrefetchQueue::HasFailed);
}

void AudioPlaybackStream::ConnectSourceReady(const std::function<void()>& inHandler)
{
    for (AudioStreamPrefetchQueue& queue : mQueues)
        queue.GetSource().GetSourceReadySignal().connect(inHandler);
}

void AudioPlaybackStream::PreRoll(const PlayRange& inRange, int64_t inPosition, bool inLooping)
{
    {
        const std::lock_guard lock(mMutex);
        mRunning = false;
        mRange = inRange;
        mLastLap = inLooping ? kEndless : 0;
        mClock.Reset(inPosition);
        for (AudioStreamPrefetchQueue& queue : mQueues)
            queue.Start(ToFrames(inRange), inPosition / kSamplesPerFrame, mLastLap);
    }
    // Posted with the lock released, so that a pull does not wait for it.
    ScheduleRefills();
}

void AudioPlaybackStream::Run()
{
    const std::lock_guard lock(mMutex);
    mRunning = true;
}

int64_t AudioPlaybackStream::SetLooping(bool inLooping)
{
    const std::lock_guard lock(mMutex);
    // Goes by the last sample taken, not the next. With a range of 0 to 99 and 200 samples pulled,
    // sample 199 is in lap 1, so lap 2 is not begun.
    mLastLap = inLooping ? kEndless : mRange.LapOf(mClock.GetPulled() - 1);
    for (AudioStreamPrefetchQueue& queue : mQueues)
        queue.SetLastLap(mLastLap);
    return mLastLap;
}

int64_t AudioPlaybackStream::Stop()
{
    std::unique_lock lock(mMutex);
    mRunning = false;
    for (AudioStreamPrefetchQueue& queue : mQueues)
        queue.Stop();
    const int64_t pulled = mClock.GetPulled();
    lock.unlock();

    // This replaces the running round and gives the stopped queues one more Refill.
    ScheduleRefills();
    return pulled;
}

int64_t AudioPlaybackStream::ReadClock() const
{
    const std::lock_guard lock(mMutex);
    return mClock.Read(std::chrono::steady_clock::now());
}

bool AudioPlaybackStream::Pull(float* const* ioChannels, int inCount)
{
    const std::lock_guard lock(mMutex);
    if (!mRunning)
        return false;

    // In pieces that end with each prefetched frame and with each lap.
    int64_t done = 0;
    while (done < inCount) {
        const int64_t unrolled = mClock.GetPulled() + done;
        const int64_t lap = mRange.LapOf(unrolled);
        if (lap > mLastLap)
            break;
        const int64_t start = mRange.Fold(unrolled);
        // If a frame held 400 samples and the range were 0 to 999, a pull of 512 from 700 would
        // take 100, then 200, then 212 from the start of the next lap.
        const int64_t count =
            std::min({inCount - done, kSamplesPerFrame - start % kSamplesPerFrame, mRange.last + 1 - start});

        // The folded place is converted before it is unrolled, because a lap's length in frames is
        // not its length in samples divided by the frame size.
        for (AudioStreamPrefetchQueue& queue : mQueues)
            queue.SetReadFrame(ToFrames(mRange).Unroll(start / kSamplesPerFrame, lap));
        std::array mix = {ioChannels[0] + done, ioChannels[1] + done};
        ReadPrefetchedAudio(start, count, mix.data());
        done += count;
    }
    mClock.Advance(done, std::chrono::steady_clock::now());
    return true;
}

bool AudioPlaybackStream::Refill()
{
    bool running = false;
    // Not a short-circuiting or: each queue must be refilled even when an earlier one has reported
    // a run.
    for (AudioStreamPrefetchQueue& queue : mQueues)
        running |= queue.Refill();
    return running;
}

} // namespace tovikplayer
