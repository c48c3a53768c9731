#pragma once

#include "libs/player/AudioPlaybackStream.h"
#include "libs/player/StillFrameSchedule.h"
#include "libs/player/VideoPlaybackStream.h"

namespace tovikplayer {

// Where a player stands.
struct PlayPosition {
    int64_t sample = 0; // Of the master stream.
    int64_t frame = 0;  // Of the video stream; 0 without one.
};

// Plays a master audio stream, which is the clock, and shows a video stream in time with it. Positions are samples of
// the master stream.
//
// Every function may be called on any thread, takes effect at once and waits for no other thread. Signals and
// callbacks arrive in order on the library's main thread with no lock held, so a handler may use or release the player.
class Player : public std::enable_shared_from_this<Player> {
public:
    // Carries the position at the moment of the event.
    using Signal = boost::signals2::signal<void(const std::shared_ptr<Player>&, const PlayPosition&)>;
    // Answers false when it could not take the frame just now. A stopped player then offers its frame again.
    using DisplayCallback = std::function<bool(const VideoFrameDisplayInfo&)>;
    using ErrorCallback = std::function<void()>;

    // The video stream may be null.
    static std::shared_ptr<Player> Create(std::shared_ptr<AudioPlaybackStream> inMaster,
                                          std::shared_ptr<VideoPlaybackStream> inVideo);
    ~Player();

    const std::shared_ptr<AudioPlaybackStream>& GetMasterPlaybackStream() const { return mMaster; }
    const std::shared_ptr<VideoPlaybackStream>& GetVideoPlaybackStream() const { return mVideo; }

    void SetDisplayBitmapCallback(DisplayCallback inCallback);
    void EnableDisplayCallbacks(bool inEnabled);
    // Whether the frame at the position is rendered and shown while the player does not play.
    void SetAlwaysDoFrameUpdates(bool inAlways);
    // The most frames a second that a scrub renders, for every player of the library; 0 for no limit.
    static void SetScrubbingFrameRate(double inFramesPerSecond);
    // Called, with playback still under way, when media cannot be rendered.
    void SetErrorCallback(ErrorCallback inCallback);

    Signal& GetStartedSignal() { return mStarted; }
    Signal& GetStoppedSignal() { return mStopped; }
    Signal& GetScrubbingStartedSignal() { return mScrubbingStarted; }
    Signal& GetScrubbingStoppedSignal() { return mScrubbingStopped; }
    // Emitted by the destructor, on its thread.
    boost::signals2::signal<void()>& GetReleasedSignal() { return mReleased; }

    // Where Activate and Start go.
    void SetStartTime(int64_t inSample);
    // The last sample to be played.
    void SetEndTime(int64_t inSample);
    // Whether a run that plays to its end time stops there, as it does unless told otherwise. One that does not holds
    // there until it is stopped.
    void SetStopAtEndTime(bool inStop);
    int64_t GetEndTime() const;
    // Playback keeps within the range, and a loop returns to its start.
    void SetPlayRange(int64_t inFirst, int64_t inLast);
    void SetLooping(bool inLooping);

    // Moves to the start time and shows the frame there.
    void Activate();
    // Pre-rolls, for a bounded time, and then plays until the end time or round the loop.
    void Start();
    // The sound has stopped when this returns. The stopped signal follows, unless the player was not playing. A player
    // that has shown a frame of the run stands at that frame; one without pictures goes on after what the device took.
    void StopSynchronous();
    void StartScrubbing();
    void StopScrubbing();
    // A playing player pre-rolls again and plays on from there.
    void SetPosition(int64_t inSample);

    // Between Start and the started signal.
    bool IsStartPending() const;
    // Filling the queues, for a start or after a seek.
    bool IsPreRolling() const;
    bool IsPlaying() const;
    // Neither playing, about to play nor scrubbing.
    bool IsStopped() const;
    PlayPosition GetPosition() const;

private:
    using Clock = std::chrono::steady_clock;
    using Lock = std::unique_lock<std::mutex>;

    enum class State { kStopped, kStartPending, kPlaying };

    Player(std::shared_ptr<AudioPlaybackStream> inMaster, std::shared_ptr<VideoPlaybackStream> inVideo);

    // The functions below want the mutex held; those that are given the lock release it around a callback.
    void ChangeRange(int64_t inFirst, int64_t inLast);
    void BeginRun(int64_t inSample);
    // inAtEnd: the run has played to its end, rather than being stopped.
    void EndRun(bool inAtEnd);
    void Emit(Signal Player::*inSignal);
    void ReportError(Lock& ioLock);
    bool Display(Lock& ioLock, const VideoFrameDisplayInfo& inFrame);

    int64_t GetLastSample() const;
    int64_t FrameAt(int64_t inSample) const;
    // The sample during which a frame begins.
    int64_t SampleOfFrame(int64_t inFrame) const;
    PlayRange GetFrameRange() const;
    // The place in the media that an unrolled sample of the run stands for.
    int64_t FoldSample(int64_t inUnrolled) const;
    PlayPosition GetPositionLocked() const;

    // The player's work on the main thread. Only the latest wake-up that was asked for takes place.
    void WakeAfter(Clock::duration inDelay = {});
    void OnWake(uint64_t inWake);
    void OnSourceReady();
    void ContinuePreRoll();
    void ContinuePlaying(Lock& ioLock);
    Clock::duration GetTimeToNextFrame(int64_t inUnrolled) const;
    void UpdateStillFrame();
    void OnStillFrameRendered(uint64_t inRun, int64_t inFrame, const RenderedFrame& inResult);

    const std::shared_ptr<AudioPlaybackStream> mMaster;
    const std::shared_ptr<VideoPlaybackStream> mVideo;

    Signal mStarted;
    Signal mStopped;
    Signal mScrubbingStarted;
    Signal mScrubbingStopped;
    boost::signals2::signal<void()> mReleased;

    // Taken before the streams' locks.
    mutable std::mutex mMutex;
    DisplayCallback mDisplayCallback;
    ErrorCallback mErrorCallback;
    bool mDisplayEnabled = true;
    bool mAlwaysDoFrameUpdates = false;
    bool mStopAtEndTime = true;

    PlayRange mRange;
    int64_t mStartTime = 0;
    bool mLooping = false;

    State mState = State::kStopped;
    bool mScrubbing = false;
    // While stopped, where the player stands; in a run, the unrolled sample for which a frame was last shown.
    int64_t mPosition = 0;
    uint64_t mWake = 0;
    StillFrameSchedule mStillFrame;

    // A run is unbroken playback: a start, or a seek while playing, begins one.
    uint64_t mRun = 0;
    int64_t mLastLap = 0;
    std::optional<Clock::time_point> mPreRollDeadline;
    bool mErrorReported = false;
    // The run has handed the display a frame.
    bool mFrameShown = false;
};

} // namespace tovikplayer
