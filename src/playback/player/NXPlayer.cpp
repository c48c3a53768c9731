/*
 * Joins a clip or sequence to a view and a synchronizer, one binding at a time. Binding ends the
 * old one, attaches the device and has the clip set up its renderers; when these are ready,
 * NotifyIfReady has the synchronizer make its engine player and tells the binding callback. Frames
 * come back through DrawFrame, which checks them against the binding's id. The player mutex is not
 * recursive, so methods called with it held must not take it.
 */
#include "playback/player/NXPlayer.h"

#include "engine/Conversions.h"
#include "engine/Handles.h"
#include "libs/core/Executor.h"
#include "libs/core/Trace.h"
#include "libs/core/WeakBind.h"
#include "model/sequence/NXSequence.h"
#include "playback/player/PlayerView.h"

namespace NuvexaIF {
namespace {

using tovikmediatypes::RatioTime;

// The time of a notice that carries none.
constexpr Time64 kNoTime{0, 0};

bool IsSequence(const NXBaseSequence& inClip)
{
    return inClip.GetKind() == NXBaseSequence::Kind::kSequence;
}

} // namespace

std::shared_ptr<NXPlayer> NXPlayer::Create(const NXPlayerOptions* inOptions, NXResultCallback inCallback,
                                           void* inRefcon)
{
    const std::shared_ptr<NXPlayer> player(new NXPlayer(inOptions, {inCallback, inRefcon}));
    // Needs the shared pointer, as AttachDevice below does through weak_from_this, so neither can
    // be done in the constructor.
    player->mSynchronizer->SetPlayer(player);
    if (inOptions && player->HasView())
        player->AttachDevice();
    return player;
}

NXPlayer::NXPlayer(const NXPlayerOptions* inOptions, HostCallback inCallback)
    : mHandle(MakeBindingHeader(this)), mPlayerCallback(inCallback), mSynchronizer(std::make_shared<NXSynchronizer>()),
      mView(inOptions && inOptions->noView ? nullptr : std::make_unique<PlayerView>(inOptions))
{
    if (inOptions)
        mOptions = *inOptions;
}

// Defined here because the header only declares PlayerView, and a unique_ptr needs the whole type
// to delete it.
NXPlayer::~NXPlayer() = default;

void NXPlayer::Close()
{
    // Closed before the mutex is taken: a callback that is still running may call the player, and
    // waiting for it with the mutex held would block both threads. Notices raised by the stop
    // below no longer reach the host.
    mCallbackGate.Close();

    std::unique_lock lock(mMutex);
    const EndedBinding ended = EndBinding();
    // Explicit, since ended is declared after the lock and would otherwise be destroyed while the
    // mutex is held.
    lock.unlock();

    // Another thread may hold the player for a moment longer, but the host may destroy its window at once.
    if (mView) {
        mView->EnableViewUpdates(false);
        mView->GetSurface().ReleaseDevice();
    }
}

bool NXPlayer::BindClipToPlayer(const std::shared_ptr<NXBaseSequence>& inClip, const NXPlayerOptions* inOptions,
                                NXResultCallback inCallback, void* inRefcon)
{
    TOVIK_TRACE("NXPlayer", 5, "BindClipToPlayer(): inClipPtr ", static_cast<const void*>(inClip.get()));
    // Refused before anything changes, so the present binding goes on.
    if (inClip && !inClip->IsValid()) {
        TOVIK_TRACE("NXPlayer", 5, "BindClipToPlayer: invalid sequence");
        return false;
    }

    // The binding callback may free the player before this returns.
    const std::shared_ptr<NXPlayer> self = shared_from_this();
    // Declared outside the lock's scope, so the old clip and engine are let go after the mutex,
    // and later than self, so the player outlives them.
    EndedBinding ended;
    try {
        const std::lock_guard lock(mMutex);
        // Read before EndBinding takes the engine away, so the new clip is set up where the old
        // one stood.
        const RatioTime position = ConvertFromTime64(mSynchronizer->GetPosition().position);
        ended = EndBinding();
        if (!inClip)
            ReleaseDevice();
        if (inOptions) {
            mOptions = *inOptions;
            mNoView = inOptions->noView != 0;
        }
        if (inClip) {
            // Set after EndBinding, which clears it, and before the clip can report that it is
            // ready.
            mBindingCallback = {inCallback, inRefcon};
            if (inOptions)
                UpdateMatteColors();
            BeginBinding(inClip, position);
        }
        return true;
    } catch (const std::exception& error) {
        TOVIK_TRACE("NXPlayer", 5, "BindClipToPlayer exception thrown: ", error.what());
    }
    // The lock is gone by now. The callback comes from the arguments because the failure may have
    // come before mBindingCallback was set.
    SendNotification({inCallback, inRefcon}, kNXFailure, kNoTime);
    return false;
}

void NXPlayer::Unbind(const NXBaseSequence&)
{
    EndedBinding ended;
    const std::lock_guard lock(mMutex);
    // A clip that is being destroyed can no longer be locked, so one that can was bound after it.
    ended.clip = GetClip();
    if (ended.clip)
        return;
    ended = EndBinding();
    ReleaseDevice();
}

NXPlayer::EndedBinding NXPlayer::EndBinding()
{
    // A new id makes DrawFrame refuse frames still on their way from the old engine once the mutex
    // is free.
    mBindingId = tovikcore::Guid::CreateUnique();
    mBindingReady = false;
    mBindingCallback = {};
    Pause();

    EndedBinding ended{GetClip(), mSynchronizer->Reset()};
    if (ended.clip)
        ended.clip->ClearPlayer(*this);
    SetClip(nullptr);
    if (mView)
        mView->ClearHeldFrame();
    return ended;
}

void NXPlayer::BeginBinding(const std::shared_ptr<NXBaseSequence>& inClip, const RatioTime& inPosition)
{
    SetClip(inClip);
    inClip->SetPlayer(weak_from_this());
    if (!HasView())
        return inClip->SetupRenderers(nullptr, {}, inPosition);

    AttachDevice();
    mView->UpdateInterpolator(inClip->GetOutputOptions());
    const NXPlayerOptions options = mOptions.value_or(NXPlayerOptions{});
    const tovikcore::Rect bounds = mView->GetSurface().GetSurfaceBounds();
    inClip->SetupRenderers(&options, {0, 0, bounds.width, bounds.height}, inPosition);
}

void NXPlayer::AttachDevice()
{
    // Bound weakly, since the view belongs to the player and a shared pointer held in it would
    // keep the player alive for ever.
    mView->GetSurface().AttachDevice(mOptions ? &*mOptions : nullptr,
                                     tovikcore::WeakBind(&NXPlayer::OnSurfaceChanged, weak_from_this()));
}

// The poster, if there is one, is what stays in the window.
void NXPlayer::ReleaseDevice()
{
    if (!HasView())
        return;
    mView->Redraw();
    mView->GetSurface().ReleaseDevice();
}

void NXPlayer::NotifyIfReady(bool inForce)
{
    TOVIK_TRACE("NXSequence", 6, "NXPlayer::NotifyIfReady()");
    // Declared before the lock: this may become the last pointer to the clip, and a clip that died
    // under the mutex would call Unbind, which takes it again.
    std::shared_ptr<NXBaseSequence> clip;
    std::unique_lock lock(mMutex);
    clip = GetClip();
    // Only a sequence forces, so a force that finds a plain clip was meant for the binding before.
    if (!clip || mBindingReady || !((inForce && IsSequence(*clip)) || clip->RendersReady()))
        return;

    NXStatusEnum status = kNXSuccess;
    try {
        mSynchronizer->Initialize(clip, *this, mBindingId);
        TOVIK_TRACE("NXPlayer", 6, "NXPlayer::NotifyIfReady: synchronizer initialized.");
    } catch (const std::exception& error) {
        TOVIK_TRACE("NXPlayer", 5, "NXPlayer::NotifyIfReady exception thrown: ", error.what());
        status = kNXFailure;
    }
    // Set on failure too, so that one binding reports from here once.
    mBindingReady = true;
    const HostCallback callback = mBindingCallback;
    lock.unlock();
    SendNotification(callback, status, kNoTime);
}

void NXPlayer::NotifyBinding(NXStatusEnum inStatus)
{
    std::unique_lock lock(mMutex);
    const HostCallback callback = mBindingCallback;
    lock.unlock();
    SendNotification(callback, inStatus, kNoTime);
}

void NXPlayer::NotifyHost(NXStatusEnum inCode, const Time64& inTime)
{
    // The player callback is const, so no mutex is needed; a frame's notice may arrive while
    // another thread holds it.
    SendNotification(mPlayerCallback, inCode, inTime);
}

void NXPlayer::SendNotification(const HostCallback& inCallback, NXStatusEnum inCode, const Time64& inTime)
{
    if (!inCallback.callback)
        return;
    _NXResult result{.status = inCode,
                     .objectKind = kNXObjectPlayer,
                     .object = &mHandle,
                     .refcon = inCallback.refcon,
                     .time = inTime};
    tovikcore::RunAndContainErrors("NXPlayer",
                                   [&] { mCallbackGate.Pass([&] { inCallback.callback(&result, inCode); }); });
}

bool NXPlayer::Play(bool inLoop)
{
    TOVIK_TRACE("NXPlayer", 5, "Play()");
    std::shared_ptr<NXBaseSequence> clip;
    const std::lock_guard lock(mMutex);
    if (mBindingReady)
        return mSynchronizer->StartPlayback(false, inLoop);

    clip = GetClip();
    if (clip)
        mSynchronizer->SetLoop(inLoop);
    return clip && IsSequence(*clip);
}

// Takes no player mutex, because EndBinding calls it with the mutex held.
void NXPlayer::Pause()
{
    TOVIK_TRACE("NXPlayer", 5, "Pause()");
    mSynchronizer->StopPlayback();
}

void NXPlayer::BeginScrub()
{
    TOVIK_TRACE("NXPlayer", 5, "BeginScrub()");
    mSynchronizer->BeginScrub();
}

void NXPlayer::EndScrub()
{
    TOVIK_TRACE("NXPlayer", 5, "EndScrub()");
    mSynchronizer->EndScrub();
}

void NXPlayer::SetNextFramePos(const Time64& inTime)
{
    if (inTime.denominator == 0)
        return;
    const RatioTime time = ConvertFromTime64(inTime);
    TOVIK_TRACE("NXPlayer", 6, "SetNextFramePos: (", time.numerator(), " / ", time.denominator(), ")");
    mSynchronizer->SetPosition(time);
}

NXFramePosition NXPlayer::GetCurrentFramePos() const
{
    const NXFramePosition current = mSynchronizer->GetPosition();
    return {ConvertToTime64(ConvertFromTime64(current.position)), current.frame};
}

void NXPlayer::SetPlayerInOutPoint(const NXInOutPoint* inRange)
{
    TOVIK_TRACE("NXPlayer", 6, "SetPlayerInOutPoint()");
    if (!inRange || inRange->inPoint.denominator == 0 || inRange->outPoint.denominator == 0)
        return;

    // The range goes in first, since the clamp is made against it. With a range of 2 s to 5 s, a
    // position of 7 s gives a target of 5 s, while 3 s gives none.
    mSynchronizer->SetPlayRange(ConvertFromTime64(inRange->inPoint), ConvertFromTime64(inRange->outPoint));
    const auto target = mSynchronizer->ClampToPlayRange(ConvertFromTime64(mSynchronizer->GetPosition().position));
    TOVIK_TRACE("NXPlayer", 6, "NXPlayer::SetPlayerInOutPoint: ", int{target.has_value()}, ", ",
                int{inRange->seek != 0});
    if (target && inRange->seek) {
        TOVIK_TRACE("NXPlayer", 6, "NXPlayer::SetPlayerInOutPoint:SetNextFramePos ", target->numerator(), ", ",
                    target->denominator());
        SetNextFramePos(ConvertToTime64(*target));
    }
}

void NXPlayer::SetVolume(int32_t inPercent)
{
    // 50 gives a gain of 0.5 and a negative percentage gives silence; there is no upper limit
    // here, so 150 gives 1.5.
    mSynchronizer->SetGain(static_cast<float>(std::max(inPercent, 0)) / 100.0f);
}

void NXPlayer::GetPerformanceData(NXPerformanceData& ioData) const
{
    // The host's callbacks may free the player.
    const std::shared_ptr<NXSynchronizer> synchronizer = mSynchronizer;
    synchronizer->GetPerformanceData(ioData);
}

void NXPlayer::SetPlayerOutputOptions(const _NXOutputOptions* inBlock)
{
    TOVIK_TRACE("NXPlayer", 6, "SetPlayerOutputOptions()");
    try {
        ColorTableRef table = CopyColorTable(inBlock);
        if (!table || !mView)
            return;
        const std::shared_ptr<NXBaseSequence> clip = GetClip();
        mView->SetOutputOptions(std::move(table), clip ? clip->GetOutputOptions() : nullptr);
    } catch (const std::exception&) {
        TOVIK_TRACE("NXPlayer", 5, "SetPlayerOutputOptions: exception thrown");
    }
}

// Takes just the clip lock, so a clip may call it during BeginBinding.
void NXPlayer::UpdateInterpolator()
{
    if (const std::shared_ptr<NXBaseSequence> clip = GetClip(); clip && mView)
        mView->UpdateInterpolator(clip->GetOutputOptions());
}

void NXPlayer::SetHeadsUpDisplay(bool inOn)
{
    if (mView)
        mView->GetSurface().SetHeadsUpDisplay(inOn);
}

void NXPlayer::UpdateMatteColors()
{
    TOVIK_TRACE("NXPlayer", 6, "UpdateMatteColors()");
}

void NXPlayer::EnableViewUpdates(bool inEnabled)
{
    if (mView)
        mView->EnableViewUpdates(inEnabled);
    // Turns on the display callbacks that Initialize leaves alone while updates are off. Turning
    // updates off reaches the view, not the engine's callbacks.
    if (inEnabled)
        mSynchronizer->EnableDisplayUpdates();
}

bool NXPlayer::AreViewUpdatesEnabled() const
{
    return !mView || mView->AreViewUpdatesEnabled();
}

void NXPlayer::SetPosterImage(const NXPosterFrameData* inPoster)
{
    TOVIK_TRACE("NXPlayer", 6, "SetPosterImage()");
    if (mView)
        mView->SetPosterImage(inPoster);
}

void NXPlayer::UpdatePosterFrame()
{
    if (mView)
        mView->Redraw(true);
}

bool NXPlayer::DrawFrame(std::shared_ptr<NXLayerTransaction> inTransaction, const tovikcore::Guid& inBindingId)
{
    // EndBinding stops the engine with this mutex held, so a frame that waited for it could leave
    // the two waiting for each other.
    const std::unique_lock lock(mMutex, std::try_to_lock);
    if (!lock || inBindingId != mBindingId)
        return false;
    // mView is set here: display callbacks are enabled just for a binding that has video and a
    // view.
    mView->DrawFrame(std::move(inTransaction));
    return true;
}

std::chrono::nanoseconds NXPlayer::GetDrawDelay() const
{
    return mView->GetSurface().GetDrawDelay();
}

bool NXPlayer::IsAudioOnly() const
{
    return mClipHasNoVideo || !HasView();
}

bool NXPlayer::UsesSoftwareDevice() const
{
    return mView && mView->GetSurface().IsDirect2DDevice();
}

// May return the last pointer to the clip, so a caller that holds the player mutex must drop it
// after unlocking.
std::shared_ptr<NXBaseSequence> NXPlayer::GetClip() const
{
    const std::lock_guard lock(mClipMutex);
    return mClip.lock();
}

// Being bound does not keep the clip alive until the synchronizer's binding takes a shared
// pointer. Whether it has video is cached, so IsAudioOnly needs no lock.
void NXPlayer::SetClip(const std::shared_ptr<NXBaseSequence>& inClip)
{
    const std::lock_guard lock(mClipMutex);
    mClip = inClip;
    mClipHasNoVideo = inClip && !inClip->GetCachedSourceInfo().hasVideo;
}

// A new look goes to a sequence alone, whose kind is checked before the cast; with no clip or a
// plain one it is dropped.
void NXPlayer::OnSurfaceChanged(SurfaceChangedEnum inChange, double, const std::string& inText)
{
    if (inChange == SurfaceChangedEnum::kNeedsRepaint)
        mView->Redraw();
    else if (const auto clip = GetClip(); inChange == SurfaceChangedEnum::kLookChanged && clip && IsSequence(*clip))
        clip->SharedAs<NXSequence>()->SetLookFromJson(inText);
}

} // namespace NuvexaIF
