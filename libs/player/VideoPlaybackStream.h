#pragma once

#include "libs/player/PlaybackStream.h"
#include "libs/player/StreamPrefetchQueue.h"

#include <optional>

namespace tovikplayer {

// A frame that is to be shown now.
struct VideoFrameDisplayInfo {
    std::shared_ptr<VideoFrameData> frameData;
    int64_t frameNumber = 0;
};

// A frame that was not shown in its time.
struct DroppedFrameInfo {
    int64_t frameNumber = 0;
    float speed = 1.0f;
    double secondsLate = 0.0; // When it was given up.
};

// What a single render gave.
struct RenderedFrame {
    std::shared_ptr<VideoFrameData> frameData; // Null when the render failed or was withdrawn.
    bool complete = true;                      // False when media that is still loading is missing from it.
};

// A player's pictures: a queue of them while it plays, and one at a time while it does not.
class VideoPlaybackStream : public PlaybackStream {
public:
    using RenderCompletion = std::function<void(const RenderedFrame&)>;

    int64_t GetLastFrame() const;

    bool IsPreRolled() const final { return mQueue.IsPreRolled(); }
    bool HasFailed() const final { return mQueue.HasFailed(); }
    void ConnectSourceReady(const std::function<void()>& inHandler) final;

    // Begins a run at a frame of the range.
    void PreRoll(const PlayRange& inRange, int64_t inFrame, int64_t inLastLap);
    void SetLastLap(int64_t inLap) { mQueue.SetLastLap(inLap); }
    void Stop();

    // The newest frame that is ready and due. The frames before it that were never taken are listed as dropped.
    std::optional<VideoFrameDisplayInfo> TakeDueFrame(int64_t inDueIndex);
    // A frame that the display could not take counts as dropped too.
    void ListRefused(const VideoFrameDisplayInfo& inFrame);
    // Whether the frame with this unrolled index has yet to be taken or dropped.
    bool IsAwaiting(int64_t inIndex) const;
    // The run has ended with this frame: what was not taken is dropped.
    void Finish(int64_t inLastIndex);

    // Renders one frame outside a run. The completion runs once, later, on any thread.
    void RequestFrame(int64_t inFrame, RenderCompletion inCompletion);

    // How long a frame takes from the display callback to the screen, in time-scale units. Frames are taken that much
    // earlier, up to one frame.
    void SetOutputLatency(int64_t inLatency) { mOutputLatency = std::clamp<int64_t>(inLatency, 0, GetSampleSize()); }
    int64_t GetOutputLatency() const { return mOutputLatency; }

    // Since playback last started.
    std::vector<DroppedFrameInfo> GetDroppedFrameInfo() const;
    size_t GetDroppedFrameCount() const;
    void ClearDroppedFrameInfo();

protected:
    // The frame duration gives the time base: 1001/30000 is a sample size of 1001 at a time scale of 30,000.
    VideoPlaybackStream(const tovikmediatypes::RatioTime& inFrameDuration,
                        std::shared_ptr<VideoPrefetchSource> inSource, const tovikmediatypes::RatioTime& inDuration);

    // The work of RequestFrame, on the prefetch thread.
    virtual void RenderFrame(int64_t inFrame, RenderCompletion inCompletion) = 0;

private:
    bool Refill() final { return mQueue.Refill(); }
    void ListDroppedBefore(int64_t inIndex, int64_t inDueIndex);
    double ToSeconds(int64_t inFrameCount) const;

    VideoStreamPrefetchQueue mQueue;
    std::atomic<int64_t> mOutputLatency = 0;

    // Taken before the queue's lock.
    mutable std::mutex mMutex;
    PlayRange mRange;
    int64_t mNextIndex = 0;
    std::vector<DroppedFrameInfo> mDroppedFrames;
};

} // namespace tovikplayer
