#pragma once

#include "libs/audiodevice/AudioVoice.h"
#include "libs/player/AudioStreamPrefetchQueue.h"
#include "libs/player/PlaybackClock.h"
#include "libs/player/PlaybackStream.h"

#include <deque>

namespace tovikplayer {

using PrefetchSourceVector = std::vector<std::shared_ptr<AudioPrefetchSource>>;

// A player's sound and its clock. The device pulls it; with no sources it is silent and still keeps time.
class AudioPlaybackStream : public PlaybackStream, public tovikaudiodevice::AudioVoice {
public:
    int GetSampleRate() const final { return static_cast<int>(GetTimeScale()); }
    float GetGain() const final { return mGain; }
    void SetGain(float inGain) { mGain = inGain; }

    bool IsPreRolled() const final;
    bool HasFailed() const final;
    void ConnectSourceReady(const std::function<void()>& inHandler) final;

    // Begins a run at a sample of the range. The clock stands there until Run.
    void PreRoll(const PlayRange& inRange, int64_t inPosition, bool inLooping);
    void Run();
    // Answers the lap with which the run now ends.
    int64_t SetLooping(bool inLooping);
    // Answers the first sample, unrolled, that the device has not taken.
    int64_t Stop();

    // Unrolled. It comes to rest one past the run's last sample.
    int64_t ReadClock() const;

    bool Pull(float* const* ioChannels, int inCount) final;

protected:
    AudioPlaybackStream(int64_t inSampleRate, const PrefetchSourceVector& inSources,
                        const tovikmediatypes::RatioTime& inDuration);

    // Adds what the queues hold of these samples to the stereo mix. The span lies within one prefetched frame. This
    // is the device's thread: do not allocate or wait.
    virtual void ReadPrefetchedAudio(int64_t inStart, int64_t inCount, float** ioMix) = 0;

    // One for each source, in order.
    std::deque<AudioStreamPrefetchQueue>& GetQueues() { return mQueues; }

private:
    bool Refill() final;

    std::deque<AudioStreamPrefetchQueue> mQueues;
    std::atomic<float> mGain = 1.0f;

    // Held for the length of a pull; taken before a queue's lock.
    mutable std::mutex mMutex;
    PlaybackClock mClock;
    PlayRange mRange;
    int64_t mLastLap = 0;
    bool mRunning = false;
};

} // namespace tovikplayer
