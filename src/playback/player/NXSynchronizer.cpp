/*
 * Runs the engine player of the current binding and turns its events into notices for the host.
 * Initialize builds a Binding, connects the handlers and publishes it; Reset stops the engine and
 * hands the Binding back, and without one the controls have nothing to act on. Control calls hold
 * mLock and call one another under it, so the same thread must be able to take it again. Frames
 * take another path: NextFrame draws through the player and feeds the frame rate meter, the
 * profile and the output latency.
 */
#include "playback/player/NXSynchronizer.h"

#include "libs/core/SaturatingCast.h"
#include "libs/core/Trace.h"
#include "libs/player/Player.h"
#include "model/base/NXBaseSequence.h"
#include "model/layer/NXLayerTransaction.h"
#include "playback/player/NXPlayer.h"

#include <cmath>

namespace NuvexaIF {

using tovikcore::SaturatingCast;
using tovikcore::WeakBind;
using tovikmediatypes::RatioTime;
using tovikplayer::PlayPosition;

// What belongs to one engine player for its whole life. Initialize fills the fields by position,
// so their order matters.
struct NXSynchronizer::Binding {
    int64_t GetSampleRate() const { return engine->GetMasterPlaybackStream()->GetTimeScale(); }

    // Not a whole number for a time between two samples.
    double ToSamples(const RatioTime& inTime) const
    {
        // Multiplied as doubles, so a large numerator times the sample rate cannot overflow an
        // integer.
        return static_cast<double>(inTime.numerator()) * static_cast<double>(GetSampleRate()) /
               static_cast<double>(inTime.denominator());
    }
    // 1001/30000 s at 48000 samples a second is 1601.6 samples: 1601 here, 1602 from
    // SampleAtOrAfter.
    int64_t SampleAtOrBefore(const RatioTime& inTime) const { return SaturatingCast<int64_t>(ToSamples(inTime)); }
    int64_t SampleAtOrAfter(const RatioTime& inTime) const
    {
        return SaturatingCast<int64_t>(std::ceil(ToSamples(inTime)));
    }

    tovikcore::Guid id;
    // Lives as long as its engine player, even when the host has closed it.
    std::shared_ptr<NXBaseSequence> clip;
    // As it was when the engine player was made: another player's binding changes the clip's.
    FrameReduction reduction;
    bool audioOnly;
    // Last, so its hold on the engine goes before the clip's.
    EnginePlayer engine;
};

namespace {

// The end of a range is given as the sample after it.
int64_t LastSample(int64_t inFirst, int64_t inEnd)
{
    // Samples 0 to 48000 end at 47999; an empty range, 100 to 100, stays at 100 instead of ending
    // before it begins.
    return inEnd > inFirst ? inEnd - 1 : inEnd;
}

Time64 ToTime(const tovikplayer::Player& inEngine, const PlayPosition& inPosition)
{
    // With video, time counts in frames: frame 10 at 1001 units a frame and a scale of 30000 is
    // 10010/30000. Without it, the sample number over the master stream's scale is used.
    if (const auto& video = inEngine.GetVideoPlaybackStream())
        return {inPosition.frame * video->GetSampleSize(), video->GetTimeScale()};
    return {inPosition.sample, inEngine.GetMasterPlaybackStream()->GetTimeScale()};
}

// Answers the time that the event's notice carries.
Time64 TraceEvent(const char* inName, const tovikplayer::Player& inEngine, const PlayPosition& inPosition)
{
    const Time64 time = ToTime(inEngine, inPosition);
    TOVIK_TRACE("NXPlayer", 6, inName, ": ", time.numerator, "/", time.denominator);
    return time;
}

bool IsUnderWay(const tovikplayer::Player& inEngine)
{
    // In this order, since a pending start may turn into playing at any moment.
    return inEngine.IsStartPending() || inEngine.IsPlaying();
}

} // namespace

void NXSynchronizer::Initialize(const std::shared_ptr<NXBaseSequence>& inClip, const NXPlayer& inPlayer,
                                const tovikcore::Guid& inBindingId)
{
    const bool audioOnly = inPlayer.IsAudioOnly();
    const EnginePlayer engine = inClip->CreatePlayer(audioOnly);
    if (!engine)
        return;
    const FrameReduction reduction{inClip->GetDownsampleFactor(), inClip->IsHorizontalDownsampleOnly()};
    const auto binding = std::make_shared<Binding>(inBindingId, inClip, reduction, audioOnly, engine);
    // Connected before Activate, so that the engine's first events find their handlers.
    ConnectHandlers(binding);

    const std::lock_guard lock(mLock);
    mBinding = binding;
    mInPoint = 0;
    mOutPoint = inClip->GetDuration();
    engine->SetStartTime(0);
    // Rounded down, so the end does not pass the clip: 1601.6 samples give 1601, whose last sample
    // is 1600.
    engine->SetEndTime(LastSample(0, binding->SampleAtOrBefore(mOutPoint)));
    engine->SetAlwaysDoFrameUpdates(!audioOnly);
    engine->Activate();
    // With view updates off, the display callbacks wait for EnableDisplayUpdates.
    if (inPlayer.AreViewUpdatesEnabled()) {
        engine->EnableDisplayCallbacks(!audioOnly);
        TOVIK_TRACE("NXPlayer", 6, "NXSynchronizer::Initialize: ViewUpdates enabled");
    } else {
        TOVIK_TRACE("NXPlayer", 6, "NXSynchronizer::Initialize: ViewUpdates not enabled");
    }
    engine->SetStopAtEndTime(true);
}

std::shared_ptr<NXSynchronizer::Binding> NXSynchronizer::Reset()
{
    const std::lock_guard lock(mLock);
    if (mBinding)
        mBinding->engine->EnableDisplayCallbacks(false);
    StopPlayback();
    // A scrub under way ends with its binding; otherwise the next EndScrub could start the new
    // clip.
    mWasPlaying = false;
    // Returned, not destroyed: the caller may hold the player mutex, which a dying clip would ask
    // for.
    return std::exchange(mBinding, nullptr);
}

bool NXSynchronizer::StartPlayback(bool inResume, bool inLoop)
{
    const std::lock_guard lock(mLock);
    if (!mBinding)
        return false;
    tovikplayer::Player& engine = *mBinding->engine;

    // Ahead of the test below, so a second call changes looping without restarting playback.
    mLoop = inLoop;
    engine.SetLooping(inLoop);
    if (IsUnderWay(engine))
        return true;

    mDisplayedFrames = 0;
    if (mInPoint == mOutPoint)
        return false;
    // At the end, a fresh start goes back to the in point, while a resume after a scrub stays
    // there and answers false.
    if (engine.GetPosition().sample >= engine.GetEndTime()) {
        if (inResume)
            return false;
        SetPosition(mInPoint);
    }

    mFrameRateMeter.Arm();
    mProfile.Clear();
    engine.SetStartTime(engine.GetPosition().sample);
    engine.Start();
    return true;
}

void NXSynchronizer::StopPlayback()
{
    const std::lock_guard lock(mLock);
    if (mBinding)
        mBinding->engine->StopSynchronous();
    mFrameRateMeter.Stop();
}

void NXSynchronizer::SetLoop(bool inLoop)
{
    const std::lock_guard lock(mLock);
    mLoop = inLoop;
}

void NXSynchronizer::BeginScrub()
{
    const std::lock_guard lock(mLock);
    if (!mBinding)
        return;
    if (IsUnderWay(*mBinding->engine)) {
        // Not cleared when nothing is playing, so a second BeginScrub before EndScrub keeps the
        // memory of playback.
        mWasPlaying = true;
        StopPlayback();
    }
    mBinding->engine->StartScrubbing();
}

void NXSynchronizer::EndScrub()
{
    const std::lock_guard lock(mLock);
    if (!mBinding)
        return;
    mBinding->engine->StopScrubbing();
    // Reading the flag clears it, so an extra EndScrub starts nothing.
    if (std::exchange(mWasPlaying, false))
        StartPlayback(true, mLoop);
}

void NXSynchronizer::SetPosition(const RatioTime& inTime)
{
    const std::lock_guard lock(mLock);
    if (!mBinding)
        return;
    // Rounded up to land inside the wanted frame: at 30000/1001 frames and 48000 samples a second,
    // frame 1 begins at 1601.6, so sample 1601 still belongs to frame 0 and 1602 is the first of
    // frame 1.
    const int64_t sample = mBinding->SampleAtOrAfter(inTime);
    TOVIK_TRACE("NXPlayer", 6, "NXSynchronizer::SetPosition: ", sample);
    mBinding->engine->SetPosition(sample);
}

NXFramePosition NXSynchronizer::GetPosition() const
{
    const std::lock_guard lock(mLock);
    if (!mBinding)
        return {};
    const PlayPosition position = mBinding->engine->GetPosition();
    return {ToTime(*mBinding->engine, position), static_cast<int32_t>(position.frame)};
}

void NXSynchronizer::SetPlayRange(const RatioTime& inInPoint, const RatioTime& inOutPoint)
{
    const std::lock_guard lock(mLock);
    mInPoint = inInPoint;
    mOutPoint = inOutPoint;
    if (!mBinding)
        return;
    // Start rounded down, end up, so partly covered samples are included: 1001/30000 s to
    // 2002/30000 s at 48000 is 1601.6 to 3203.2, giving samples 1601 to 3203.
    const int64_t first = mBinding->SampleAtOrBefore(inInPoint);
    mBinding->engine->SetPlayRange(first, LastSample(first, mBinding->SampleAtOrAfter(inOutPoint)));
}

std::optional<RatioTime> NXSynchronizer::ClampToPlayRange(const RatioTime& inPosition) const
{
    const std::lock_guard lock(mLock);
    // An empty answer means inside the range, both ends included, and the caller need not seek.
    if (mInPoint > inPosition)
        return mInPoint;
    if (inPosition > mOutPoint)
        return mOutPoint;
    return std::nullopt;
}

bool NXSynchronizer::IsPlaying() const
{
    const std::lock_guard lock(mLock);
    return mBinding && mBinding->engine->IsPlaying();
}

bool NXSynchronizer::IsStopped() const
{
    const std::lock_guard lock(mLock);
    return mBinding && mBinding->engine->IsStopped();
}

bool NXSynchronizer::IsPaused() const
{
    const std::lock_guard lock(mLock);
    if (!IsStopped())
        return false;
    const int64_t sample = mBinding->engine->GetPosition().sample;
    // Stopped at sample 0 or at the end is not paused: with an end of 47999, samples 1 to 47998
    // count.
    return sample > 0 && sample < mBinding->engine->GetEndTime();
}

void NXSynchronizer::SetGain(float inGain)
{
    const std::lock_guard lock(mLock);
    if (mBinding)
        mBinding->engine->GetMasterPlaybackStream()->SetGain(inGain);
}

void NXSynchronizer::EnableDisplayUpdates()
{
    const std::lock_guard lock(mLock);
    TOVIK_TRACE("NXPlayer", 6, "NXSynchronizer::EnableDisplayUpdates: (this, inEnabled): (", this, " ,1)");
    if (mBinding)
        mBinding->engine->EnableDisplayCallbacks(!mBinding->audioOnly);
}

Time64 NXSynchronizer::GetMeasuredFrameDuration() const
{
    return {mFrameRateMeter.GetFrameDuration(), tovikmediatypes::kTicksPerSecond};
}

void NXSynchronizer::GetPerformanceData(NXPerformanceData& ioData) const
{
    ioData.displayedFrames = mDisplayedFrames;
    // Stays -1, for not counted, without a binding, during playback or without video.
    ioData.droppedFrames = -1;
    // Held as a copy with mLock released, so the host's callbacks below may call the player, even
    // to unbind.
    const std::shared_ptr<Binding> binding = GetBinding();
    if (!binding || binding->engine->IsPlaying())
        return;

    const std::vector<NXProfileEntry> profile = mProfile.GetEntries();
    if (const auto& video = binding->engine->GetVideoPlaybackStream()) {
        const std::vector<tovikplayer::DroppedFrameInfo> dropped = video->GetDroppedFrameInfo();
        ioData.droppedFrames = static_cast<int32_t>(dropped.size());
        for (size_t i = 0; ioData.droppedFrameCallback && i < dropped.size(); ++i) {
            const NXDroppedFrame record{dropped[i].frameNumber, dropped[i].speed, dropped[i].secondsLate};
            ioData.droppedFrameCallback(&record, ioData.context);
        }
    }
    for (size_t i = 0; ioData.profileCallback && i < profile.size(); ++i)
        ioData.profileCallback(&profile[i], i + 1 == profile.size(), ioData.context);
}

std::shared_ptr<NXSynchronizer::Binding> NXSynchronizer::GetBinding() const
{
    const std::lock_guard lock(mLock);
    return mBinding;
}

void NXSynchronizer::ConnectHandlers(const std::shared_ptr<Binding>& inBinding)
{
    // Weak, since the engine stores these handlers and the binding holds the engine; shared
    // pointers would form a cycle and keep all three alive.
    const std::weak_ptr<NXSynchronizer> weakSelf = weak_from_this();
    const std::weak_ptr<Binding> weakBinding = inBinding;
    tovikplayer::Player& engine = *inBinding->engine;

    engine.GetStartedSignal().connect(WeakBind(&NXSynchronizer::OnPlayStarted, weakSelf));
    engine.GetStoppedSignal().connect(WeakBind(&NXSynchronizer::OnPlayStopped, weakSelf));
    engine.GetScrubbingStartedSignal().connect(WeakBind(&NXSynchronizer::OnScrubStarted, weakSelf));
    engine.GetScrubbingStoppedSignal().connect(WeakBind(&NXSynchronizer::OnScrubStopped, weakSelf));
    engine.SetErrorCallback(WeakBind(&NXSynchronizer::OnError, weakSelf, weakBinding));
    engine.SetDisplayBitmapCallback([weakSelf, weakBinding](const tovikplayer::VideoFrameDisplayInfo& inFrame) {
        const auto self = weakSelf.lock();
        const auto binding = weakBinding.lock();
        return self && binding && self->NextFrame(*binding, inFrame);
    });
}

void NXSynchronizer::OnPlayStarted(const EnginePlayer& inEngine, const PlayPosition& inPosition)
{
    Notify(kNXPlayStart, TraceEvent("kNXPlayStart", *inEngine, inPosition));
}

void NXSynchronizer::OnPlayStopped(const EnginePlayer& inEngine, const PlayPosition& inPosition)
{
    const Time64 time = TraceEvent("kNXPlayStop", *inEngine, inPosition);
    // NextFrame tells the host of frames while playing, so this gives it the place where playback
    // stopped, ahead of the stop itself.
    Notify(kNXNextFrame, time);
    Notify(kNXPlayStop, time);
}

void NXSynchronizer::OnScrubStarted(const EnginePlayer& inEngine, const PlayPosition& inPosition)
{
    Notify(kNXScrubStart, TraceEvent("kNXScrubStart", *inEngine, inPosition));
}

void NXSynchronizer::OnScrubStopped(const EnginePlayer& inEngine, const PlayPosition& inPosition)
{
    Notify(kNXScrubStopped, TraceEvent("kNXScrubStopped", *inEngine, inPosition));
}

void NXSynchronizer::OnError(const std::weak_ptr<Binding>& inBinding)
{
    const std::shared_ptr<Binding> binding = inBinding.lock();
    const std::lock_guard lock(mLock);
    // An error from an engine that has since been unbound must not stop its successor.
    if (!binding || binding != mBinding)
        return;
    if (IsUnderWay(*binding->engine))
        StopPlayback();
    // Queued behind the notices of the stop.
    tovikplayer::MainThread::CallFunction(
        WeakBind(&NXSynchronizer::Notify, weak_from_this(), kNXPlaybackError, GetPosition().position));
}

// Runs without mLock, which StopPlayback holds during its synchronous stop; waiting for it here
// could block both threads.
bool NXSynchronizer::NextFrame(const Binding& inBinding, const tovikplayer::VideoFrameDisplayInfo& inFrame)
{
    using enum PlaybackProfile::Stage;

    const std::shared_ptr<NXPlayer> player = mPlayer.lock();
    if (!player)
        return false;
    tovikplayer::VideoPlaybackStream& video = *inBinding.engine->GetVideoPlaybackStream();

    PlaybackProfile::Frame profile{inFrame.frameNumber};
    profile.Stamp(kProfileNewFrame);
    // Frames drawn while not playing, as in a scrub, say nothing about the rate.
    if (inBinding.engine->IsPlaying())
        mFrameRateMeter.CountFrame(profile.stamps[kProfileNewFrame]);

    const std::shared_ptr<NXLayerTransaction> transaction = MakeFrameTransaction(inFrame, inBinding.reduction);
    transaction->mFrameDuration = tovikmediatypes::TimeToRatioTime(mFrameRateMeter.GetFrameDuration());
    transaction->mDroppedFrames = static_cast<int32_t>(video.GetDroppedFrameCount());
    // A refused frame is neither counted nor profiled, and the latency is left as it was.
    if (!player->DrawFrame(transaction, inBinding.id))
        return false;
    ++mDisplayedFrames;

    profile.Stamp(kProfileRender);
    // The time from arrival to picture: 3 ms of drawing and 8 ms of delay are 11 ms, or 330 units
    // at a video scale of 30000.
    const std::chrono::nanoseconds latency =
        profile.stamps[kProfileRender] - profile.stamps[kProfileNewFrame] + player->GetDrawDelay();
    video.SetOutputLatency(tovikmediatypes::Rescale(latency.count(), video.GetTimeScale(), std::nano::den));

    if (inBinding.engine->IsPlaying()) {
        player->NotifyHost(kNXNextFrame, TraceEvent("kNXNextFrame", *inBinding.engine, {.frame = inFrame.frameNumber}));
    }
    profile.Stamp(kProfileNotify);
    profile.Stamp(kProfileDone);
    mProfile.Add(profile);
    return true;
}

void NXSynchronizer::Notify(NXStatusEnum inCode, const Time64& inTime)
{
    // Notices that come after the player is gone are dropped.
    if (const std::shared_ptr<NXPlayer> player = mPlayer.lock())
        player->NotifyHost(inCode, inTime);
}

} // namespace NuvexaIF
