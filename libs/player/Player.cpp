/*
 * Runs playback from wake-ups on the main thread, with the audio stream's clock as master and the
 * video following it. Start goes through BeginRun into a pre-roll; ContinuePreRoll sets the device
 * going once the sources are ready or time is up, and ContinuePlaying shows the frames that fall
 * due until EndRun stops both streams. While the player is stopped, the same wake-ups render still
 * frames. mMutex guards the state and is released around the display and error callbacks.
 */
#include "libs/player/Player.h"

#include "libs/mediatypes/Time.h"

namespace tovikplayer {
namespace {

using namespace std::chrono_literals;
using tovikcore::WeakBind;
using tovikmediatypes::Rescale;

// Media that takes longer than this joins in when it can.
constexpr auto kLongestPreRoll = 2s;

// While playing, the player looks again after no less and no more than these.
constexpr auto kShortestSleep = 1ms;
constexpr auto kLongestSleep = 50ms;
constexpr auto kLateFramePoll = 3ms;

// Between two renders of a scrub.
std::atomic<std::chrono::steady_clock::duration> gScrubbingInterval{};

} // namespace

std::shared_ptr<Player> Player::Create(std::shared_ptr<AudioPlaybackStream> inMaster,
                                       std::shared_ptr<VideoPlaybackStream> inVideo)
{
    const std::shared_ptr<Player> player(new Player(std::move(inMaster), std::move(inVideo)));
    // Bound here and not in the constructor, as a weak reference needs a shared_ptr that already
    // owns the player. Being weak, it does not let the streams keep the player alive.
    const auto onSourceReady = WeakBind(&Player::OnSourceReady, player);
    player->mMaster->ConnectSourceReady(onSourceReady);
    if (player->mVideo)
        player->mVideo->ConnectSourceReady(onSourceReady);
    return player;
}

// GetLastSample reads mMaster, which therefore has to be declared before mRange.
Player::Player(std::shared_ptr<AudioPlaybackStream> inMaster, std::shared_ptr<VideoPlaybackStream> inVideo)
    : mMaster(std::move(inMaster)), mVideo(std::move(inVideo)), mRange{0, GetLastSample()}
{}

// Runs on whichever thread lets go of the last reference.
Player::~Player()
{
    mReleased();
}

void Player::SetDisplayBitmapCallback(DisplayCallback inCallback)
{
    const Lock lock(mMutex);
    // After the swap the old callback dies with the parameter, when the lock has been released.
    mDisplayCallback.swap(inCallback);
}

void Player::EnableDisplayCallbacks(bool inEnabled)
{
    const Lock lock(mMutex);
    mDisplayEnabled = inEnabled;
    WakeAfter();
}

void Player::SetAlwaysDoFrameUpdates(bool inAlways)
{
    const Lock lock(mMutex);
    mAlwaysDoFrameUpdates = inAlways;
    WakeAfter();
}

// Shared by all players. 25 frames per second give 40 ms between renders; zero or less means no
// wait.
void Player::SetScrubbingFrameRate(double inFramesPerSecond)
{
    const std::chrono::duration<double> interval(inFramesPerSecond > 0.0 ? 1.0 / inFramesPerSecond : 0.0);
    gScrubbingInterval = std::chrono::duration_cast<Clock::duration>(interval);
}

void Player::SetErrorCallback(ErrorCallback inCallback)
{
    const Lock lock(mMutex);
    mErrorCallback.swap(inCallback);
}

// Read by the next Activate or Start; a run in progress does not move.
void Player::SetStartTime(int64_t inSample)
{
    const Lock lock(mMutex);
    mStartTime = std::clamp<int64_t>(inSample, 0, GetLastSample());
}

void Player::SetEndTime(int64_t inSample)
{
    const Lock lock(mMutex);
    ChangeRange(mRange.first, inSample);
}

void Player::SetStopAtEndTime(bool inStop)
{
    const Lock lock(mMutex);
    mStopAtEndTime = inStop;
    WakeAfter();
}

int64_t Player::GetEndTime() const
{
    const Lock lock(mMutex);
    return mRange.last;
}

void Player::SetPlayRange(int64_t inFirst, int64_t inLast)
{
    const Lock lock(mMutex);
    ChangeRange(inFirst, inLast);
}

void Player::SetLooping(bool inLooping)
{
    const Lock lock(mMutex);
    // The flag is stored in either case. A stopped player has no run to change, and BeginRun works
    // out the last lap from the flag.
    if (std::exchange(mLooping, inLooping) == inLooping || mState == State::kStopped)
        return;
    // The audio stream decides, since it knows how many samples the device has taken, and the
    // video must end with the same lap.
    mLastLap = mMaster->SetLooping(inLooping);
    if (mVideo)
        mVideo->SetLastLap(mLastLap);
}

void Player::Activate()
{
    const Lock lock(mMutex);
    if (mState != State::kStopped)
        return;
    mPosition = mStartTime;
    mStillFrame.Invalidate();
    WakeAfter();
}

void Player::Start()
{
    const Lock lock(mMutex);
    if (mState != State::kStopped)
        return;
    mState = State::kStartPending;
    if (mVideo)
        mVideo->ClearDroppedFrameInfo();
    BeginRun(mStartTime);
}

void Player::StopSynchronous()
{
    const Lock lock(mMutex);
    if (mState != State::kStopped)
        EndRun(false);
}

void Player::StartScrubbing()
{
    const Lock lock(mMutex);
    if (!std::exchange(mScrubbing, true))
        Emit(&Player::mScrubbingStarted);
}

void Player::StopScrubbing()
{
    const Lock lock(mMutex);
    if (!std::exchange(mScrubbing, false))
        return;
    Emit(&Player::mScrubbingStopped);
    // A still frame held back by the scrubbing interval need not wait for it any longer.
    WakeAfter();
}

void Player::SetPosition(int64_t inSample)
{
    const Lock lock(mMutex);
    // A seek during a run is a new run with a pre-roll of its own, and is held inside the play
    // range. A stopped player may stand anywhere in the media.
    if (mState != State::kStopped)
        return BeginRun(inSample);
    mPosition = std::clamp<int64_t>(inSample, 0, GetLastSample());
    mStillFrame.Invalidate();
    WakeAfter();
}

bool Player::IsStartPending() const
{
    const Lock lock(mMutex);
    return mState == State::kStartPending;
}

bool Player::IsPreRolling() const
{
    const Lock lock(mMutex);
    return mPreRollDeadline.has_value();
}

bool Player::IsPlaying() const
{
    const Lock lock(mMutex);
    return mState == State::kPlaying;
}

bool Player::IsStopped() const
{
    const Lock lock(mMutex);
    return mState == State::kStopped && !mScrubbing;
}

PlayPosition Player::GetPosition() const
{
    const Lock lock(mMutex);
    return GetPositionLocked();
}

void Player::ChangeRange(int64_t inFirst, int64_t inLast)
{
    const int64_t first = std::clamp<int64_t>(inFirst, 0, GetLastSample());
    // The end is never before the start, so a range has at least one sample and PlayRange can
    // divide by its length. In longer media, 500 to 200 becomes 500 to 500.
    const PlayRange range{first, std::clamp(inLast, first, GetLastSample())};
    if (range == mRange)
        return;

    // Read before mRange changes, because the clock can only be folded with the range that the run
    // was using.
    const int64_t position = GetPositionLocked().sample;
    mRange = range;
    if (mState != State::kStopped)
        BeginRun(position);
}

// Leaves mState as it is, so a seek while playing still counts as playing during its pre-roll.
void Player::BeginRun(int64_t inSample)
{
    // Still frames requested before this are no longer shown when they arrive.
    ++mRun;
    mPosition = std::clamp(inSample, mRange.first, mRange.last);
    mLastLap = mLooping ? kEndless : 0;
    mPreRollDeadline = Clock::now() + kLongestPreRoll;
    mErrorReported = false;
    mFrameShown = false;

    mMaster->PreRoll(mRange, mPosition, mLooping);
    if (mVideo)
        mVideo->PreRoll(GetFrameRange(), FrameAt(mPosition), mLastLap);
    WakeAfter();
}

void Player::EndRun(bool inAtEnd)
{
    // A pause keeps the picture that is on the screen, and plays on from there. Otherwise what the device has taken
    // will be heard, so the next run goes on after it.
    const int64_t taken = mMaster->Stop();
    mPosition = FoldSample(inAtEnd || !mFrameShown ? std::max(taken, mPosition) : mPosition);
    if (mVideo)
        mVideo->Stop();
    // Changed before Emit, whose position is then mPosition and no longer follows the clock.
    mState = State::kStopped;
    mPreRollDeadline.reset();

    Emit(&Player::mStopped);
    mStillFrame.Invalidate();
    WakeAfter();
}

// The event holds the player, so that it is delivered even if the player is released first.
void Player::Emit(Signal Player::*inSignal)
{
    // The position is taken now, under the lock. The signal goes out later without it, so its
    // handlers may call the player.
    MainThread::CallFunction([self = shared_from_this(), inSignal, position = GetPositionLocked()] {
        (self.get()->*inSignal)(self, position);
    });
}

void Player::ReportError(Lock& ioLock)
{
    // The copy keeps the callback alive if another replaces it during the call.
    const ErrorCallback callback = mErrorCallback;
    ioLock.unlock();
    if (callback)
        callback();
    ioLock.lock();
}

// Answers false as well when display is off or there is no callback. Other calls may change the
// player while the lock is open.
bool Player::Display(Lock& ioLock, const VideoFrameDisplayInfo& inFrame)
{
    const DisplayCallback callback = mDisplayEnabled ? mDisplayCallback : nullptr;
    ioLock.unlock();
    const bool taken = callback && callback(inFrame);
    ioLock.lock();
    return taken;
}

int64_t Player::GetLastSample() const
{
    return std::max<int64_t>(mMaster->GetDuration() - 1, 0);
}

int64_t Player::FrameAt(int64_t inSample) const
{
    if (!mVideo)
        return 0;

    // With 48000 samples and 30000/1001 frames a second, frame 1 begins at sample 1601.6. Sample
    // 1601 is 1000 video units, and 1000 / 1001 gives frame 0, unless the range starts there and
    // it stands for frame 1.
    int64_t frame = Rescale(inSample, mVideo->GetTimeScale(), mMaster->GetTimeScale()) / mVideo->GetSampleSize();
    // Frames may begin between samples. A range that starts with such a frame is given as the sample just before it,
    // and must not show the frame before for the length of that sample.
    if (inSample == mRange.first && inSample == SampleOfFrame(frame + 1))
        ++frame;
    // Sound that outlasts the pictures stays on the last frame.
    return std::min(frame, mVideo->GetLastFrame());
}

int64_t Player::SampleOfFrame(int64_t inFrame) const
{
    return Rescale(inFrame * mVideo->GetSampleSize(), mMaster->GetTimeScale(), mVideo->GetTimeScale());
}

PlayRange Player::GetFrameRange() const
{
    return {FrameAt(mRange.first), FrameAt(mRange.last)};
}

int64_t Player::FoldSample(int64_t inUnrolled) const
{
    // Capped before folding: the clock rests one past the end, which would fold to the start of a
    // lap that is not played. In one pass of 0 to 99, 100 becomes 99 and not 0.
    return mRange.Fold(std::min(inUnrolled, mRange.EndOfLap(mLastLap)));
}

PlayPosition Player::GetPositionLocked() const
{
    // mPosition can be ahead of the clock, since frames are shown early by the output latency. The
    // later of the two keeps the position from stepping back.
    const int64_t sample =
        mState == State::kStopped ? mPosition : FoldSample(std::max(mMaster->ReadClock(), mPosition));
    return {sample, FrameAt(sample)};
}

// Makes earlier wake-ups void through mWake, so that only the newest counts, be it sooner or
// later. The delay is rounded up, as waking just short of the time would only mean another wait.
void Player::WakeAfter(Clock::duration inDelay)
{
    MainThread::CallFunction(WeakBind(&Player::OnWake, weak_from_this(), ++mWake),
                             std::chrono::ceil<std::chrono::milliseconds>(inDelay));
}

void Player::OnWake(uint64_t inWake)
{
    Lock lock(mMutex);
    if (inWake != mWake)
        return;
    if (mState == State::kStopped)
        UpdateStillFrame();
    else if (mPreRollDeadline)
        ContinuePreRoll();
    else
        ContinuePlaying(lock);
}

void Player::OnSourceReady()
{
    const Lock lock(mMutex);
    // A source may also report after the deadline has ended the pre-roll, or after a stop.
    if (mPreRollDeadline)
        ContinuePreRoll();
}

void Player::ContinuePreRoll()
{
    const Clock::duration timeLeft = *mPreRollDeadline - Clock::now();
    const bool preRolled = mMaster->IsPreRolled() && (!mVideo || mVideo->IsPreRolled());
    if (!preRolled && timeLeft > 0s)
        return WakeAfter(std::min<Clock::duration>(timeLeft, kLongestSleep));

    mPreRollDeadline.reset();
    // A run that replaced one already playing gets here as kPlaying and emits no second start.
    if (std::exchange(mState, State::kPlaying) == State::kStartPending)
        Emit(&Player::mStarted);
    mMaster->Run();
    WakeAfter();
}

void Player::ContinuePlaying(Lock& ioLock)
{
    if (!mErrorReported && (mMaster->HasFailed() || (mVideo && mVideo->HasFailed()))) {
        // Noted, and the next wake-up set, before ReportError opens the lock. The error comes once
        // a run, and playback goes on after it.
        mErrorReported = true;
        WakeAfter();
        return ReportError(ioLock);
    }

    const int64_t clock = mMaster->ReadClock();
    const int64_t lastSample = mRange.EndOfLap(mLastLap);
    // Without a stop the run stays open at its end, so looping switched on later carries it on.
    const auto reachEnd = [&] { return mStopAtEndTime ? EndRun(true) : WakeAfter(kLongestSleep); };
    if (!mVideo)
        return clock > lastSample ? reachEnd() : WakeAfter(GetTimeToNextFrame(std::min(clock, lastSample)));

    const int64_t lead = Rescale(mVideo->GetOutputLatency(), mMaster->GetTimeScale(), mVideo->GetTimeScale());
    // Frames fall due early by the output latency: with a clock of 10000 at 48000 Hz and a latency
    // of 1/25 s, 11920 is due. It does not go back behind what was shown, nor past the end.
    const int64_t due = std::min(std::max(clock + lead, mPosition), lastSample);
    // The lap comes from the samples and the place from the frames, since a lap need not be a
    // whole number of frames long.
    const int64_t dueIndex = GetFrameRange().Unroll(FrameAt(mRange.Fold(due)), mRange.LapOf(due));
    const std::optional<VideoFrameDisplayInfo> frame = mVideo->TakeDueFrame(dueIndex);

    // A frame that is still due goes first, and the end waits for a later wake-up.
    if (!frame && clock > lastSample) {
        mVideo->Finish(dueIndex);
        return reachEnd();
    }
    // Set before Display opens the lock, so that a call made meanwhile can replace this wake-up
    // with its own. A due frame that is not rendered yet is looked for at short intervals.
    WakeAfter(mVideo->IsAwaiting(dueIndex) ? kLateFramePoll : GetTimeToNextFrame(due));
    if (frame) {
        // Both are set before Display, because a stop during the callback reads them in EndRun.
        mPosition = due;
        mFrameShown |= mDisplayEnabled && mDisplayCallback;
        if (!Display(ioLock, *frame))
            mVideo->ListRefused(*frame);
    }
}

Player::Clock::duration Player::GetTimeToNextFrame(int64_t inUnrolled) const
{
    const int64_t sample = mRange.Fold(inUnrolled);
    // SampleOfFrame may give the sample just before the frame, hence the one added below: from
    // sample 0 to a frame at 1601.6 it counts 1602 samples, or 33375 microseconds at 48000 Hz.
    const int64_t last = mVideo ? std::min(SampleOfFrame(FrameAt(sample) + 1), mRange.last) : mRange.last;
    const std::chrono::microseconds time(Rescale(last + 1 - sample, std::micro::den, mMaster->GetTimeScale()));
    return std::clamp<std::chrono::microseconds>(time, kShortestSleep, kLongestSleep);
}

void Player::UpdateStillFrame()
{
    if (!mVideo || !mAlwaysDoFrameUpdates || !mDisplayEnabled || !mDisplayCallback || !mStillFrame.IsWanted())
        return;

    const Clock::time_point now = Clock::now();
    const Clock::time_point start = mStillFrame.GetEarliestStart(mScrubbing ? gScrubbingInterval.load() : 0s);
    if (start > now)
        return WakeAfter(start - now);

    mStillFrame.OnRenderStarted(now);
    const int64_t frame = FrameAt(mPosition);
    const auto onRendered = WeakBind(&Player::OnStillFrameRendered, weak_from_this(), mRun, frame);
    mVideo->RequestFrame(frame, [onRendered](const RenderedFrame& inResult) {
        // Posted and not handled in place: RequestFrame is called with mMutex held, which
        // OnStillFrameRendered takes itself.
        MainThread::CallFunction([onRendered, inResult] { onRendered(inResult); });
    });
}

void Player::OnStillFrameRendered(uint64_t inRun, int64_t inFrame, const RenderedFrame& inResult)
{
    using Verdict = StillFrameSchedule::Verdict;

    Lock lock(mMutex);
    // Comes before the check of the run, so that the schedule hears of a finished render even when
    // its picture is no longer wanted.
    const Verdict verdict = mStillFrame.OnRenderFinished(inResult);
    // The next render starts before this frame is drawn.
    if (mState == State::kStopped)
        UpdateStillFrame();
    if (inRun != mRun)
        return;

    if (verdict == Verdict::kFail) {
        ReportError(lock);
    } else if (verdict == Verdict::kShow && !Display(lock, {inResult.frameData, inFrame})) {
        // The frame was not taken, so the schedule is told and looked at again.
        mStillFrame.OnFrameRefused();
        WakeAfter();
    }
}

} // namespace tovikplayer
